#pragma once

#include "ui_AllPassDialog.h"

#include <QDialog>
#include <QFont>
#include <QStringList>

class MessageModel;
struct output;

// The all-pass filter of one output channel: type, frequency and Q, each
// written to the device as block 35 when it changes.
class AllPassDialog : public QDialog
{
    Q_OBJECT

public:
    // channel points at the caller's channel index 0..9, read at every edit.
    AllPassDialog(QFont titleFont, QFont textFont, MessageModel *model, uchar *channel,
                  QWidget *parent = nullptr);

    // Shows the channel's stored filter; sends nothing.
    void UpdateData();

    Ui_AllPassDialog ui;

public slots:
    void slot_TypeComboBoxCurrentIndexChanged(int index);

private:
    output *record() const;
    void onFrequencyEdited(int value);
    void onQEdited(double value);

    MessageModel *m_model;
    uchar *m_channel;
    QStringList m_typeNames;
};
