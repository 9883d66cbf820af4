#pragma once

#include <cstdint>
#include <optional>

// The link's values from the per-user settings store.
namespace LinkSettings {

constexpr const char *FactoryResetKeyName = "FactoryResetKey";

// The factory-reset guard byte, or nothing when the setting is missing or is
// not a number 0..255, written in decimal or in hex with a 0x prefix.
std::optional<uint8_t> factoryResetKey();

}
