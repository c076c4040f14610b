// The register files of every shader version: how many registers of each
// type a version has, and the name a message gives them. The assembler's
// register names and the validator's register rules both count from here.
#pragma once

#include <cstdint>

// Registers of `registerType` (a D3DSPR_ code) in version column `column`,
// numbered 0 to count - 1; 0 when the version has none or the code is unknown.
std::uint32_t RegisterCountIn(int column, std::int32_t registerType);

// "r", "oC" and the like; "" when the version has no such register name.
const char* RegisterPrefixIn(int column, std::int32_t registerType);
