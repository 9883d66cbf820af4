#pragma once

#include "deviceFrame.h"
#include "deviceRecords.h"
#include "protocol.h"

#include <QByteArray>

#include <array>
#include <optional>

// The signal processor's own behaviour: it assembles frames from 64-byte
// output reports and answers each with exactly one frame. Not thread-safe;
// the hidapi layer serialises every call.
class SimulatedDevice
{
public:
    enum class Firmware { Dsp, Ctrl };

    struct FirmwareTransfer {
        int stage = 0;     // 0 idle, 1 after Start1, 2 after Start2 (chunks accepted)
        QByteArray image;  // chunks received since the last Start1
        int chunks = 0;
        bool finished = false;
    };

    // Largest payload the device buffers; longer frames are refused at once.
    static constexpr int MaxPayload = 1024;
    static QByteArray defaultVersion();

    SimulatedDevice();

    // Live settings, groups and names back to the factory values; transfers,
    // version and guard byte are kept.
    void loadFactoryState();
    void resetAssembly();
    // The frame whose reports are coming in, and how many of them came.
    std::optional<DeviceFrame::Header> assembling() const;
    int slicesReceived() const;

    // Feeds one 64-byte report. Returns a complete frame once its last report
    // arrived, or the bytes that cannot start a frame; nothing while a frame
    // is still incomplete.
    std::optional<QByteArray> receiveReport(const QByteArray &report);

    // The answer to a complete frame (or to bytes that are not one).
    QByteArray answer(const QByteArray &frame);
    static QByteArray errorResponse(const QByteArray &frame);

    output &outputRecord(int channel, int group) { return m_outputs[group][channel]; }
    input &inputRecord(int channel, int group) { return m_inputs[group][channel]; }
    System &system() { return m_system; }
    FirmwareTransfer &transfer(Firmware family) { return m_transfers[family == Firmware::Dsp ? 0 : 1]; }

    QByteArray version;
    std::optional<uint8_t> factoryResetKey; // none: read from the settings store at each command
    int factoryResets = 0;
    QByteArray lastMusicCommand;

private:
    QByteArray read(const QByteArray &frame);
    QByteArray write(const QByteArray &frame);
    QByteArray writeFirmware(const QByteArray &frame, ChannelId id);

    std::array<std::array<output, Records::OutputChannels>, Records::PresetGroups + 1> m_outputs {};
    std::array<std::array<input, Records::OutputChannels>, Records::PresetGroups + 1> m_inputs {};
    System m_system {};
    std::array<FirmwareTransfer, 2> m_transfers;
    QByteArray m_assembly;
    int m_pending = 0; // bytes of the frame being assembled; 0 = waiting for a header
};
