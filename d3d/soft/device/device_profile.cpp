/*
 * Turns the LUMAGRID_D3D_PROFILE text into a DeviceProfile and keeps it in a function-local static
 * optional. Entries are separated by commas and trimmed of spaces, and each is either a switch
 * word or a name=value setting. Unrecognised entries are printed to stderr and skipped.
 * CurrentDeviceProfile parses on its first call only. SetDeviceProfileForTesting replaces the
 * stored profile, or resets it so the next call reads the environment again. Resetting destroys
 * the profile, so a reference held from CurrentDeviceProfile must not outlive a reset.
 */
#include "d3d/soft/device/device_profile.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "d3d/soft/resources/format_names.h"
#include "d3d/testing/runtime_testing.h"

namespace d3dsoft {
namespace {

// Only spaces are trimmed; tabs stay part of the entry and make it unrecognised.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

void ReportUnknownEntry(std::string_view entry) {
  std::fprintf(stderr, "Direct3D9: LUMAGRID_D3D_PROFILE: ignoring \"%.*s\"\n",
               static_cast<int>(entry.size()), entry.data());
}

// Sets the switch named by a plain word; false when the word is not one.
bool ApplySwitch(DeviceProfile& profile, std::string_view word) {
  if (word == "pow2") {
    profile.pow2 = true;
  } else if (word == "nonpow2conditional") {
    profile.pow2 = true;
    profile.nonPow2Conditional = true;
  } else if (word == "squareonly") {
    profile.squareOnly = true;
  } else if (word == "noblend") {
    profile.noBlend = true;
  } else if (word == "untransformed") {
    profile.untransformed = true;
  } else if (word == "lost") {
    profile.lost = true;
  } else {
    return false;
  }
  return true;
}

// Applies "name=value"; false when the name or the value is not understood.
bool ApplySetting(DeviceProfile& profile, std::string_view name, std::string_view value) {
  if (name == "maxtexture") {
    DWORD size = 0;
    auto [next, error] = std::from_chars(value.data(), value.data() + value.size(), size);
    // The whole value must be a nonzero unsigned number: "512" gives 512, while "512px" stops at
    // 'p', "-1" fails to parse, and "0" is refused so that 0 keeps meaning the default.
    if (error != std::errc() || next != value.data() + value.size() || size == 0) return false;
    profile.maxTexture = size;
    return true;
  }
  if (name == "noformat") {
    D3DFORMAT format = ParseFormatName(value);
    if (format == D3DFMT_UNKNOWN) return false;
    // Each noformat entry appends a format, and a repeated format is simply stored twice.
    profile.refusedFormats.push_back(format);
    return true;
  }
  return false;
}

void ApplyEntry(DeviceProfile& profile, std::string_view entry) {
  // The split is at the first '=', so "noformat=A=B" passes the value "A=B"; the name and value
  // are trimmed separately, so "maxtexture = 64" works.
  size_t equals = entry.find('=');
  bool understood =
      equals == std::string_view::npos
          ? ApplySwitch(profile, entry)
          : ApplySetting(profile, Trim(entry.substr(0, equals)), Trim(entry.substr(equals + 1)));
  // The report shows the whole entry, for a bad name and for a bad value alike.
  if (!understood) ReportUnknownEntry(entry);
}

std::optional<DeviceProfile>& ProfileInForce() {
  static std::optional<DeviceProfile> profile;
  return profile;
}

}  // namespace

bool DeviceProfile::Refuses(D3DFORMAT format) const {
  return std::find(refusedFormats.begin(), refusedFormats.end(), format) != refusedFormats.end();
}

DeviceProfile ParseDeviceProfile(std::string_view text) {
  DeviceProfile profile;
  // For "pow2,, lost ," the entries are "pow2", "", "lost" and ""; the empty ones are skipped, and
  // once the trailing comma is removed the text is empty and the loop ends.
  while (!text.empty()) {
    size_t comma = text.find(',');
    std::string_view entry = Trim(text.substr(0, comma));
    if (!entry.empty()) ApplyEntry(profile, entry);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return profile;
}

const DeviceProfile& CurrentDeviceProfile() {
  std::optional<DeviceProfile>& profile = ProfileInForce();
  if (!profile) {
    const char* text = std::getenv("LUMAGRID_D3D_PROFILE");
    // An unset variable parses as empty text, which gives the default profile.
    profile = ParseDeviceProfile(text != nullptr ? text : "");
  }
  return *profile;
}

}  // namespace d3dsoft

// A null argument clears the stored profile so that the environment is read again on next use; any
// other text is parsed and takes effect straight away.
void SetDeviceProfileForTesting(const char* profile) {
  std::optional<d3dsoft::DeviceProfile>& inForce = d3dsoft::ProfileInForce();
  if (profile == nullptr) {
    inForce.reset();
  } else {
    inForce = d3dsoft::ParseDeviceProfile(profile);
  }
}
