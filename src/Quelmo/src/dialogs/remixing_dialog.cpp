#include "remixing_dialog.h"

#include "deviceRecords.h"
#include "globaltables.h"
#include "m_slider_control.h"
#include "deviceEditor.h"

#include <QColor>
#include <QHeaderView>
#include <QSignalBlocker>

namespace {
constexpr int OutputChannels = Records::OutputChannels;
constexpr int MixColumns = 20;
}

remixing_dialog::remixing_dialog(DeviceEditor *editor, QWidget *parent)
    : QDialog(parent)
    , m_editor(editor)
{
    ui.setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setUpTable();
    for (int o = 0; o < OutputChannels; ++o) {
        for (m_slider_control *slider : qAsConst(m_sliders[o])) {
            connect(slider, &m_slider_control::ValueChange, this, [this, slider](int v) {
                applyMixLevel(slider->property("channelId").toInt(), slider->property("index").toInt(), v);
            });
        }
    }
}

void remixing_dialog::setUpTable()
{
    const int inputs = g_inputChannels.size();
    for (int o = 0; o < OutputChannels; ++o) {
        QList<m_slider_control *> column;
        for (int k = 0; k < inputs; ++k) {
            auto *slider = new m_slider_control;
            slider->setProperty("index", QString::number(k));
            slider->setProperty("channelId", QString::number(o));
            column.append(slider);
        }
        m_sliders[o] = column;
    }

    m_table = ui.tableWidget;
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->verticalHeader()->setFixedWidth(100);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setRowCount(inputs);
    m_table->setColumnCount(OutputChannels);

    QStringList rows;
    for (const auto &input : g_inputChannels)
        rows.append(QObject::tr(input.first.toUtf8().constData()));
    m_table->setVerticalHeaderLabels(rows);
    QStringList columns;
    for (int o = 1; o <= OutputChannels; ++o)
        columns.append(QStringLiteral("CH%1").arg(o));
    m_table->setHorizontalHeaderLabels(columns);

    // One sheet on the table reaches every cell; a sheet of each cell's own
    // was parsed and kept 140 times.
    m_table->setStyleSheet(
        QStringLiteral("m_slider_control{background-color: %1;}").arg(QColor(31, 42, 74).name()));
    for (int o = 0; o < OutputChannels; ++o) {
        for (int k = 0; k < inputs; ++k)
            m_table->setCellWidget(k, o, m_sliders[o][k]);
    }
}

void remixing_dialog::UpdateData()
{
    for (int o = 0; o < OutputChannels; ++o) {
        const output *record = m_editor->outputRecord(o);
        if (!record)
            continue;
        // A channel the device could not be read for takes no level: its
        // sliders would show the tool's values.
        const bool unknown = m_editor->isOutputUnknown(o);
        for (int k = 0; k < m_sliders[o].size(); ++k) {
            // Showing is not editing: a level above the slider's 100 is shown
            // as 100 and stays in the record until the user moves the slider.
            const QSignalBlocker blocker(m_sliders[o][k]);
            m_sliders[o][k]->setValue(record->inVol(k + 1));
            m_sliders[o][k]->showUnknown(unknown);
        }
    }
}

void remixing_dialog::applyMixLevel(int o, int k, int v)
{
    if (k >= 0 && k < MixColumns)
        m_editor->setMixLevel(o, k + 1, v);
}
