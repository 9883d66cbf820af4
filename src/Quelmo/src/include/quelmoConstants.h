#pragma once

// Constants of the tool and its device, each with one home. The USB ids and
// the settings names are the link library's; they are named here as well so
// that the application reads them from one header.

#include "protocol.h"

namespace Quelmo {

constexpr int ChannelCount = 10; // output channels
constexpr int BandCount = 31;    // EQ bands of an output channel
constexpr int InputChannelCount = 10;
constexpr int InputBandCount = 7; // EQ bands of an input

// The device's version answer must contain this model string.
constexpr const char *DeviceModel = "NVX-462-24BD-K7";

constexpr uint16_t VendorId = Protocol::VendorId;
constexpr uint16_t ProductId = Protocol::ProductId;

constexpr const char *SettingsOrganization = Protocol::SettingsOrganization;
constexpr const char *SettingsApplication = Protocol::SettingsApplication;

}
