#pragma once

#include "deviceRecords.h"

#include <QObject>

class MessageModel;

// The typed edit layer between the screens and the device link. Areas and
// dialogs change the device through its operations, in the user's terms
// (a channel's level, a band's gain, a preset import), and follow what the
// device holds through its change signals; they never touch the model's raw
// records or choose block numbers. Each operation owns the record change,
// the block it writes and the removal of older queued writes of that block.
class DeviceEditor : public QObject
{
    Q_OBJECT

public:
    explicit DeviceEditor(MessageModel *model, QObject *parent = nullptr);

    MessageModel *model() const { return m_model; }

    // ---- Single edits (deviceEditor.cpp) ----

    // ---- Operations of many frames, each one batch (deviceEditorBatches.cpp) ----

signals:
    // ---- Changes of what the device holds ----

    // ---- Batches ----

private:
    MessageModel *const m_model;
};
