#pragma once

// Constants of the tool and its device, each with one home. The USB ids and
// the settings names are the link library's; they are named here as well so
// that the application reads them from one header. The channel and band
// counts belong to the records (Records::OutputChannels, OutputBands, ...).

#include "protocol.h"

namespace Quelmo {

// The device's version answer must contain this model string.
constexpr const char *DeviceModel = "NVX-462-24BD-K7";

constexpr uint16_t VendorId = Protocol::VendorId;
constexpr uint16_t ProductId = Protocol::ProductId;

constexpr const char *SettingsOrganization = Protocol::SettingsOrganization;
constexpr const char *SettingsApplication = Protocol::SettingsApplication;

}
