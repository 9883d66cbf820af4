/*
 * Couples a 0..100 slider with a number box: both end in couple, which sets the box, moves the
 * slider quietly and emits ValueChange once.
 */
#include "m_slider_control.h"

#include "lookHelpers.h"

#include <QSignalBlocker>

m_slider_control::m_slider_control(QWidget *parent)
    : QWidget(parent)
{
    m_ui.setupUi(this);
    setAttribute(Qt::WA_StyledBackground);
    m_ui.horizontalSlider->setRange(0, 100);
    m_ui.horizontalSlider->setSingleStep(1);
    m_ui.spinBox->setRange(0, 100);
    m_ui.spinBox->setSingleStep(1);
    connect(m_ui.spinBox, &frequency_spinbox_control::editingFinished, this, &m_slider_control::couple);
    // A slider move goes through the box's editingFinished, so it reaches couple just like a typed
    // commit.
    connect(m_ui.horizontalSlider, &QSlider::valueChanged, m_ui.spinBox, &frequency_spinbox_control::editingFinished);
}

int m_slider_control::getValue() const
{
    return m_ui.horizontalSlider->value();
}

void m_slider_control::setValue(int value)
{
    // When the value differs, the slider's valueChanged runs couple, so this also emits
    // ValueChange.
    m_ui.horizontalSlider->setValue(value);
}

void m_slider_control::showUnknown(bool unknown)
{
    setEnabled(!unknown);
    Look::showSliderUnknown(m_ui.horizontalSlider, unknown);
    m_ui.spinBox->showUnknown(unknown);
}

void m_slider_control::couple(int value)
{
    m_ui.spinBox->setValue(value);
    {
        // Blocked so that the slider's valueChanged does not run couple again and emit twice.
        const QSignalBlocker blocker(m_ui.horizontalSlider);
        // Read back from the box, so both show the same value after the box has clamped it.
        m_ui.horizontalSlider->setValue(m_ui.spinBox->value());
    }
    emit ValueChange(m_ui.spinBox->value());
}
