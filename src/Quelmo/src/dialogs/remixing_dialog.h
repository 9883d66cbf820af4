#pragma once

#include "ui_remixing_dialog.h"

#include <QDialog>
#include <QList>
#include <QMap>

class DeviceEditor;
class QTableWidget;
class m_slider_control;

// The mixing matrix: how much of each input goes into each output channel.
// Kept by the main window for its lifetime and reloaded at every opening.
class remixing_dialog : public QDialog
{
    Q_OBJECT

public:
    explicit remixing_dialog(DeviceEditor *editor, QWidget *parent = nullptr);

    // Shows the records' mix levels; sends nothing.
    void UpdateData();

    // The edit every slider makes: stores level v of input column k
    // (0-based, IN1VOL onwards) in output o and writes the block holding it.
    void applyMixLevel(int o, int k, int v);

    Ui_remixing_dialog ui;
    QMap<int, QList<m_slider_control *>> m_sliders;
    QTableWidget *m_table = nullptr;

private:
    void setUpTable();

    DeviceEditor *m_editor;
};
