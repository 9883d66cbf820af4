/*
 * Reads and writes the packed device records by byte offset, and builds the records a device holds
 * after a factory reset. The offset accessors rely on the no-gap layout that the header's
 * static_asserts pin down. factoryOutput fills each output channel's EQ bands, filters and mix
 * levels from a per-channel table. factorySystem copies each system block's factory bytes to the
 * offset that systemBlock gives it.
 */
#include "deviceRecords.h"

#include <cstring>

uint8_t &output::inVol(int column)
{
    // IN1VOL..IN20VOL are adjacent bytes: column 1 reads offset 264, column 20 reads offset 283.
    return reinterpret_cast<uint8_t *>(this)[offsetof(output, IN1VOL) + column - 1];
}

uint8_t output::inVol(int column) const
{
    return reinterpret_cast<const uint8_t *>(this)[offsetof(output, IN1VOL) + column - 1];
}

uint8_t *output::block(int n)
{
    // Block n starts n * 8 bytes in. Blocks 0..30 are the EQ bands; block 31 starts at offset 248,
    // at mute.
    return reinterpret_cast<uint8_t *>(this) + n * Records::BlockSize;
}

const uint8_t *output::block(int n) const
{
    return reinterpret_cast<const uint8_t *>(this) + n * Records::BlockSize;
}

uint8_t *input::block(int n)
{
    // Blocks 0..6 are the EQ bands; block 7 starts at offset 56, at reserved56, and runs to the
    // end of the 80-byte record.
    return reinterpret_cast<uint8_t *>(this) + n * Records::BlockSize;
}

const uint8_t *input::block(int n) const
{
    return reinterpret_cast<const uint8_t *>(this) + n * Records::BlockSize;
}

uint8_t &System::spkType(int out)
{
    // Output 1 maps to offset 8 and output 12 to offset 19.
    return reinterpret_cast<uint8_t *>(this)[offsetof(System, out1SpkType) + out - 1];
}

uint8_t System::spkType(int out) const
{
    return reinterpret_cast<const uint8_t *>(this)[offsetof(System, out1SpkType) + out - 1];
}

namespace Records {

namespace {

constexpr uint16_t IsoFrequencies[31] = {20,   25,   32,   40,   50,   63,    80,    100,   125,  160, 200,
                                         250,  315,  400,  500,  630,  800,   1000,  1250,  1600, 2000, 2500,
                                         3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};

// Channels 9 and 10 (subwoofer pair) start with their own 15 bands.
constexpr uint16_t SubFrequencies[15] = {31, 63, 125, 200, 300, 500, 1000, 2000, 3000, 5000, 6300, 8000,
                                         10000, 15000, 20000};

struct ChannelDefaults {
    uint16_t hFreq;
    uint8_t hLevel;
    uint16_t lFreq;
    uint8_t lLevel;
    uint8_t mixLevel;      // level at the inputs named in mixInputs
    uint16_t mixInputs;    // bit i set: input i + 1 gets mixLevel
};

// Input i sets bit i - 1, so inputs({1, 7}) gives 0x41.
constexpr uint16_t inputs(std::initializer_list<int> list)
{
    uint16_t bits = 0;
    for (int i : list)
        bits |= uint16_t(1u << (i - 1));
    return bits;
}

constexpr uint16_t OddInputs = inputs({1, 7, 9, 11, 13, 15});
constexpr uint16_t EvenInputs = inputs({2, 8, 10, 12, 14, 16});

// Indexed by output channel 0..9. Channel 4 mixes all 16 inputs at level 50 (0xFFFF); channel 5
// mixes none.
constexpr ChannelDefaults Channels[OutputChannels] = {
    {80, 3, 20000, 8, 100, OddInputs},
    {80, 3, 20000, 8, 100, EvenInputs},
    {80, 3, 20000, 8, 100, inputs({3, 7, 9, 11, 13, 15})},
    {80, 3, 20000, 8, 100, inputs({4, 8, 10, 12, 14, 16})},
    {350, 3, 20000, 8, 50, 0xFFFF},
    {20, 8, 20000, 8, 0, 0},
    {300, 3, 3000, 3, 100, OddInputs},
    {300, 3, 3000, 3, 100, EvenInputs},
    {20, 8, 60, 3, 100, OddInputs},
    {20, 8, 60, 3, 100, EvenInputs},
};

// Factory bytes of system blocks 144..151, each sized to match systemBlock: 8, 24, 8, 8, 8.
const uint8_t Block144[8] = {0x02, 0x00, 0x84, 0x00, 0x01, 0x01, 0x00, 0x00};
const uint8_t Block145[24] = {0x01, 0x07, 0x02, 0x08, 0x03, 0x09, 0x0f, 0x12, 0x16, 0x17, 0x00, 0x00,
                              0x5d, 0x02, 0x00, 0x00, 0x01, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00};
const uint8_t Block146[8] = {0x64, 0x64, 0x64, 0x64, 0x64, 0x64, 0x64, 0x00};
const uint8_t Block150[8] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x1e, 0x01, 0x00};
const uint8_t Block151[8] = {0x01, 0x00, 0x04, 0x7f, 0x00, 0x00, 0x00, 0x00};

} // namespace

SystemBlock systemBlock(ChannelId id)
{
    // The offsets are laid end to end, 0 through 55, and match the System field offsets asserted
    // in the header.
    switch (id) {
    case SysData1: return {0, 8};
    case SysData2: return {8, 24};
    case SysData3: return {32, 8};
    case SysData4: return {40, 8};
    case SysData5: return {48, 8};
    default: return {-1, 0};
    }
}

uint8_t *groupName(System &system, int group)
{
    // Group 0 and groups above 6 have no name slot.
    return group >= 1 && group <= PresetGroups ? system.UserGropName[group - 1] : nullptr;
}

const uint8_t *groupName(const System &system, int group)
{
    return group >= 1 && group <= PresetGroups ? system.UserGropName[group - 1] : nullptr;
}

output factoryOutput(int channel)
{
    output rec {};
    // Channels 8 and 9 are the subwoofer pair. Their bands 0..14 take SubFrequencies with bw 27;
    // bands 15..30 continue the ISO list. For example, band 14 is 20000 Hz and band 15 is 630 Hz.
    const bool sub = channel >= 8;
    for (int b = 0; b < 31; ++b) {
        EqBand &band = rec.EQ[b];
        const bool own = sub && b < 15;
        band.freq = own ? SubFrequencies[b] : IsoFrequencies[b];
        band.level = 600;
        band.bw = own ? 27 : 14;
    }
    rec.mute = 1;
    rec.gain = 600;
    // The clamp keeps the table index in range: a channel below 0 takes channel 0's defaults and
    // one above 9 takes channel 9's.
    const ChannelDefaults &ch = Channels[qBound(0, channel, OutputChannels - 1)];
    rec.hFreq = ch.hFreq;
    rec.hFilter = 2;
    rec.hLevel = ch.hLevel;
    rec.lFreq = ch.lFreq;
    rec.lFilter = 2;
    rec.lLevel = ch.lLevel;
    for (int i = 1; i <= 16; ++i)
        rec.inVol(i) = (ch.mixInputs >> (i - 1)) & 1 ? ch.mixLevel : 0;
    rec.IN17VOL = 104;
    rec.IN18VOL = 1;
    rec.IN19VOL = 106;
    rec.IN20VOL = 5;
    rec.AllPassQ = 27;
    rec.AllPassHz = 20;
    // Seven spaces; the eighth name byte stays zero from the value-initialisation above.
    std::memset(rec.name, ' ', 7);
    return rec;
}

QByteArray factorySystemBlock(ChannelId id)
{
    auto bytes = [](const uint8_t *p, int n) { return QByteArray(reinterpret_cast<const char *>(p), n); };
    switch (id) {
    case SysData1: return bytes(Block144, sizeof Block144);
    case SysData2: return bytes(Block145, sizeof Block145);
    case SysData3: return bytes(Block146, sizeof Block146);
    case SysData4: return bytes(Block150, sizeof Block150);
    case SysData5: return bytes(Block151, sizeof Block151);
    default: return {};
    }
}

System factorySystem()
{
    System sys {};
    // The five blocks cover bytes 0..55, so UserGropName (bytes 56..151) stays zero.
    auto *p = reinterpret_cast<uint8_t *>(&sys);
    for (ChannelId id : {SysData1, SysData2, SysData3, SysData4, SysData5}) {
        const QByteArray block = factorySystemBlock(id);
        std::memcpy(p + systemBlock(id).offset, block.constData(), size_t(block.size()));
    }
    return sys;
}

} // namespace Records
