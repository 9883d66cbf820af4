#pragma once

#include "ui_AllPassDialog.h"

#include <QDialog>
#include <QFont>
#include <QStringList>

class DeviceEditor;
struct output;

// The all-pass filter of one output channel: type, frequency and Q, each
// written to the device when it changes.
class AllPassDialog : public QDialog
{
    Q_OBJECT

public:
    // channel points at the caller's channel index 0..9, read at every edit.
    AllPassDialog(QFont titleFont, QFont textFont, DeviceEditor *editor, uchar *channel,
                  QWidget *parent = nullptr);

    // Shows the channel's stored filter; sends nothing.
    void UpdateData();

    Ui_AllPassDialog ui;

public slots:
    void slot_TypeComboBoxCurrentIndexChanged(int index);

private:
    const output *record() const;
    bool store(int type, int q, int hz);
    void onFrequencyEdited(int value);
    void onQEdited(double value);

    DeviceEditor *m_editor;
    uchar *m_channel;
    QStringList m_typeNames;
};
