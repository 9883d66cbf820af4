#include "m_slider_control.h"

#include "lookHelpers.h"
#include "ui_m_slider_control.h"

#include <QSignalBlocker>

m_slider_control::m_slider_control(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::m_slider_control)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_StyledBackground);
    ui->horizontalSlider->setRange(0, 100);
    ui->horizontalSlider->setSingleStep(1);
    ui->spinBox->setRange(0, 100);
    ui->spinBox->setSingleStep(1);
    connect(ui->spinBox, &frequency_spinbox_control::editingFinished, this, &m_slider_control::couple);
    connect(ui->horizontalSlider, &QSlider::valueChanged, ui->spinBox, &frequency_spinbox_control::editingFinished);
}

m_slider_control::~m_slider_control()
{
    delete ui;
}

int m_slider_control::getValue() const
{
    return ui->horizontalSlider->value();
}

void m_slider_control::setValue(int value)
{
    ui->horizontalSlider->setValue(value);
}

void m_slider_control::showUnknown(bool unknown)
{
    setEnabled(!unknown);
    Look::showSliderUnknown(ui->horizontalSlider, unknown);
    ui->spinBox->showUnknown(unknown);
}

void m_slider_control::couple(int value)
{
    ui->spinBox->setValue(value);
    {
        const QSignalBlocker blocker(ui->horizontalSlider);
        ui->horizontalSlider->setValue(ui->spinBox->value());
    }
    emit ValueChange(ui->spinBox->value());
}
