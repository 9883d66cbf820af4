#pragma once

#include "deviceRecords.h"
#include "protocol.h"

#include <QObject>
#include <QSet>
#include <QStringList>

#include <array>

class MessageModel;

// What the device last acknowledged of each record, its reads and the writes
// it took, so that the controls can go back to it when the device stops
// answering: the edits still waiting, or sent and never answered, may not
// have reached it. Part of DeviceEditor, which hands it the model's answers
// and time-outs.
class AcknowledgedRecords : public QObject
{
    Q_OBJECT

public:
    explicit AcknowledgedRecords(MessageModel *model, QObject *parent = nullptr);

    // The frame in flight was answered.
    void take();
    // The device stopped answering: every record known goes back to what it
    // acknowledged, each announced as replaced, and then restored().
    void restore();
    // An edit of the record begins: one the device never acknowledged goes
    // back, at a loss, to what the tool held before it.
    void beforeOutputEdit(int channel);
    void beforeInputEdit(int channel);
    void beforeSystemEdit(ChannelId block);
    // Everything the device holds has been asked for.
    void readAllAsked() { m_readAsked = true; }
    // DeviceEditor::unreadOutputs().
    QStringList unreadOutputs() const;

signals:
    void outputReplaced(int channel);
    void inputReplaced(int channel);
    // A system block 144, 145, 146, 150 or 151.
    void systemReplaced(ChannelId block);
    void restored();

private:
    void rememberOutput(int channel);
    void rememberInput(int channel);
    void rememberSystem(ChannelId block);

    MessageModel *const m_model;
    bool m_readAsked = false;
    // Output records the device has answered a read of (live or recalled).
    std::array<bool, Records::OutputChannels> m_outputRead {};
    std::array<output, Records::OutputChannels> m_knownOutputs {};
    std::array<input, Records::OutputChannels> m_knownInputs {};
    std::array<bool, Records::OutputChannels> m_outputKnown {};
    std::array<bool, Records::OutputChannels> m_inputKnown {};
    System m_knownSystem {};
    QSet<int> m_knownSystemBlocks;
};
