#pragma once

#include "protocol.h"

#include <QtGlobal>

#include <cstddef>
#include <cstdint>

// The device's records, byte for byte as they travel in frame payloads:
// no gaps, unsigned little-endian numbers, every value in the device's code.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "records are copied to and from the wire as they are");

// The device's counts, with one home: every layer above uses these names.
namespace Records {
constexpr int OutputChannels = 10;
constexpr int OutputBands = 31; // EQ bands of an output channel
constexpr int InputChannels = 10;
constexpr int InputBands = 7; // EQ bands of an input
}

#pragma pack(push, 1)

struct EqBand {
    uint16_t freq;
    uint16_t level;
    uint16_t bw;
    uint8_t shfDb;
    uint8_t type;
};

struct output {
    EqBand EQ[Records::OutputBands];
    uint8_t mute;
    uint8_t polar;
    uint16_t gain;
    uint16_t delay;
    uint16_t polarS;
    uint16_t hFreq;
    uint8_t hFilter;
    uint8_t hLevel;
    uint16_t lFreq;
    uint8_t lFilter;
    uint8_t lLevel;
    uint8_t IN1VOL, IN2VOL, IN3VOL, IN4VOL, IN5VOL, IN6VOL, IN7VOL, IN8VOL, IN9VOL, IN10VOL;
    uint8_t IN11VOL, IN12VOL, IN13VOL, IN14VOL, IN15VOL, IN16VOL, IN17VOL, IN18VOL, IN19VOL, IN20VOL;
    uint8_t AllPassType;
    uint8_t AllPassQ;
    uint16_t AllPassHz;
    uint8_t name[8];

    // Mix level of input column 1..20 (IN1VOL .. IN20VOL).
    uint8_t &inVol(int column);
    uint8_t inVol(int column) const;
    uint8_t *block(int n);             // 8-byte block n = 0..36
    const uint8_t *block(int n) const;
};

struct input {
    EqBand EQ[Records::InputBands];
    uint8_t reserved56;
    uint8_t polar;
    uint8_t reserved58[2];
    uint16_t delay;
    uint8_t reserved62[18];

    uint8_t *block(int n);             // 8-byte block n = 0..7
    const uint8_t *block(int n) const;
};

struct System {
    // block 144
    uint8_t inputSource;
    uint8_t RemOutTimer;
    uint16_t mainVol;
    uint8_t noisegateT;
    uint8_t MainvolMuteFlg;
    uint8_t IsAutoBT;
    uint8_t Remoutdelay;
    // block 145
    uint8_t out1SpkType, out2SpkType, out3SpkType, out4SpkType, out5SpkType, out6SpkType;
    uint8_t out7SpkType, out8SpkType, out9SpkType, out10SpkType, out11SpkType, out12SpkType;
    uint8_t none2, none3, none4, none5;
    uint16_t DynamicEQHolder;
    uint16_t DynamicEQQ;
    uint16_t DynamicEQHz;
    uint16_t DynamicEQdb;
    // block 146
    uint8_t HighVOL, AUXVOL, BTVOL, CoaxialVOL, PlayerVOL, USBVOL;
    uint8_t Brightness;
    uint8_t Spectrum;
    // block 150
    uint8_t Playbackmode, Shutdowndelay, Waitmode, Noise, language, Reverse;
    uint8_t CEffect;
    uint8_t SEffect;
    // block 151
    uint8_t Autosource;
    uint8_t attenuation;
    uint8_t Bootsource;
    uint8_t Sourbit;
    uint32_t Pawss;
    // preset group names (system id 134), group g at index g - 1
    uint8_t UserGropName[6][16];

    // Speaker type of output 1..12 (out1SpkType .. out12SpkType).
    uint8_t &spkType(int out);
    uint8_t spkType(int out) const;
};

// Status reported on the poll: the first three members come from the device.
struct LightData {
    uint8_t mainVol;
    uint8_t MainvolMuteFlg;
    uint8_t inputSource;
    uint16_t playFileId;
    uint16_t totalFiles;
};

#pragma pack(pop)

static_assert(sizeof(EqBand) == 8, "EqBand");
static_assert(offsetof(EqBand, level) == 2 && offsetof(EqBand, bw) == 4, "EqBand");
static_assert(offsetof(EqBand, shfDb) == 6 && offsetof(EqBand, type) == 7, "EqBand");

static_assert(sizeof(output) == 296, "output");
static_assert(offsetof(output, mute) == 248 && offsetof(output, polar) == 249, "output");
static_assert(offsetof(output, gain) == 250 && offsetof(output, delay) == 252, "output");
static_assert(offsetof(output, polarS) == 254 && offsetof(output, hFreq) == 256, "output");
static_assert(offsetof(output, hFilter) == 258 && offsetof(output, hLevel) == 259, "output");
static_assert(offsetof(output, lFreq) == 260 && offsetof(output, lFilter) == 262, "output");
static_assert(offsetof(output, lLevel) == 263, "output");
static_assert(offsetof(output, IN1VOL) == 264 && offsetof(output, IN20VOL) == 283, "output");
static_assert(offsetof(output, AllPassType) == 284 && offsetof(output, AllPassQ) == 285, "output");
static_assert(offsetof(output, AllPassHz) == 286 && offsetof(output, name) == 288, "output");

static_assert(sizeof(input) == 80, "input");
static_assert(offsetof(input, polar) == 57 && offsetof(input, delay) == 60, "input");

static_assert(sizeof(System) == 152, "System");
static_assert(offsetof(System, mainVol) == 2 && offsetof(System, noisegateT) == 4, "System");
static_assert(offsetof(System, MainvolMuteFlg) == 5 && offsetof(System, Remoutdelay) == 7, "System");
static_assert(offsetof(System, out1SpkType) == 8 && offsetof(System, out12SpkType) == 19, "System");
static_assert(offsetof(System, none2) == 20 && offsetof(System, none5) == 23, "System");
static_assert(offsetof(System, DynamicEQHolder) == 24 && offsetof(System, DynamicEQQ) == 26, "System");
static_assert(offsetof(System, DynamicEQHz) == 28 && offsetof(System, DynamicEQdb) == 30, "System");
static_assert(offsetof(System, HighVOL) == 32 && offsetof(System, USBVOL) == 37, "System");
static_assert(offsetof(System, Brightness) == 38 && offsetof(System, Spectrum) == 39, "System");
static_assert(offsetof(System, Playbackmode) == 40 && offsetof(System, Reverse) == 45, "System");
static_assert(offsetof(System, CEffect) == 46 && offsetof(System, SEffect) == 47, "System");
static_assert(offsetof(System, Autosource) == 48 && offsetof(System, attenuation) == 49, "System");
static_assert(offsetof(System, Bootsource) == 50 && offsetof(System, Sourbit) == 51, "System");
static_assert(offsetof(System, Pawss) == 52 && offsetof(System, UserGropName) == 56, "System");

static_assert(sizeof(LightData) == 7, "LightData");

Q_DECLARE_METATYPE(const output *)
Q_DECLARE_METATYPE(const input *)
Q_DECLARE_METATYPE(const System *)
Q_DECLARE_METATYPE(const LightData *)

namespace Records {

constexpr int PresetGroups = 6;
constexpr int BlockSize = 8;
constexpr int OutputBlocks = 37; // 0..30 bands, 31..36 fixed blocks
constexpr int InputBlocks = 8;   // 0..6 bands, 7 InputBlock7
constexpr int GroupNameSize = 16;
constexpr int LightDataBytes = 3; // bytes of the status answer copied into LightData

// The part of System a system block covers; {-1, 0} for ids that are not a block.
struct SystemBlock {
    int offset;
    int size;
};
SystemBlock systemBlock(ChannelId id);

// Name slot of preset group 1..6 inside System, or null for other groups.
uint8_t *groupName(System &system, int group);
const uint8_t *groupName(const System &system, int group);

// Factory values: the records a device holds after a reset, and what the
// tool shows before it has read the device.
output factoryOutput(int channel); // channel 0..9
System factorySystem();            // group names zero
QByteArray factorySystemBlock(ChannelId id); // 144, 145, 146, 150 or 151; empty otherwise

} // namespace Records
