/*
 * ChooseDeviceFormat mutes runtime debug output and builds a DeviceFormatCheck from the device. It
 * then runs PickDeviceFormat, which walks FormatTable in order and asks the check about each
 * entry. The check lives in its own scope, so its IDirect3D9 reference is released before output
 * is unmuted.
 */
#include "pixel/choose_device_format.h"

#include "include/mute_debug_output.h"
#include "pixel/format_match_cost.h"
#include "pixel/format_table.h"

namespace {

// What the device's runtime accepts, asked with the device's adapter, type
// and display format.
class DeviceFormatCheck {
 public:
  DeviceFormatCheck(IDirect3DDevice9* device, DWORD usage, D3DRESOURCETYPE resourceType)
      : usage_(usage), resourceType_(resourceType) {
    if (!device) return;
    device->GetDirect3D(&direct3d_);
    device->GetDeviceCaps(&caps_);
    device->GetDisplayMode(0, &mode_);
    if (usage_ & D3DUSAGE_QUERY_VERTEXTEXTURE) {
      D3DDEVICE_CREATION_PARAMETERS parameters{};
      device->GetCreationParameters(&parameters);
      if (parameters.BehaviorFlags & D3DCREATE_SOFTWARE_VERTEXPROCESSING) {
        usage_ |= D3DUSAGE_SOFTWAREPROCESSING;
      }
    }
    // checked_ is set even when GetDirect3D left direct3d_ null, which makes Accepts refuse every
    // format instead of accepting all of them.
    checked_ = true;
  }
  ~DeviceFormatCheck() {
    if (direct3d_) direct3d_->Release();
  }
  DeviceFormatCheck(const DeviceFormatCheck&) = delete;
  DeviceFormatCheck& operator=(const DeviceFormatCheck&) = delete;

  // Without a device everything is accepted; a device whose runtime object
  // could not be obtained accepts nothing.
  bool Accepts(D3DFORMAT format) const {
    if (!checked_) return true;
    if (!direct3d_) return false;
    return SUCCEEDED(direct3d_->CheckDeviceFormat(caps_.AdapterOrdinal, caps_.DeviceType,
                                                  mode_.Format, usage_, resourceType_, format));
  }

 private:
  DWORD usage_;
  D3DRESOURCETYPE resourceType_;
  bool checked_ = false;
  IDirect3D9* direct3d_ = nullptr;
  D3DCAPS9 caps_{};
  D3DDISPLAYMODE mode_{};
};

}  // namespace

D3DFORMAT PickDeviceFormat(const PixelFormatInfo& requested,
                           const std::function<bool(D3DFORMAT)>& accepts) {
  // Starting from the fallback entry with cost kNoMatch means that entry is returned when no
  // accepted target entry has a finite cost.
  const PixelFormatInfo* best = &FallbackFormatInfo();
  DWORD bestCost = kNoMatch;
  for (const PixelFormatInfo& entry : FormatTable()) {
    const auto format = static_cast<D3DFORMAT>(entry.format);
    if (!accepts(format)) continue;
    // The exact match is tested before isTextureTarget, so an accepted requested format wins even
    // when its entry is not marked as a target.
    if (entry.format == requested.format) return format;
    if (!entry.isTextureTarget) continue;
    const DWORD cost = FormatMatchCost(requested, entry);
    if (cost == kNoMatch) continue;
    // Example: entries of cost 3 with 32, then 16, then 16 bits per pixel; the second replaces the
    // first, but the third does not, since the size test is strict, so the earlier 16-bit entry is
    // kept.
    if (cost < bestCost || (cost == bestCost && entry.bitsPerPixel < best->bitsPerPixel)) {
      best = &entry;
      bestCost = cost;
    }
  }
  return static_cast<D3DFORMAT>(best->format);
}

D3DFORMAT ChooseDeviceFormat(IDirect3DDevice9* device, DWORD usage, D3DRESOURCETYPE resourceType,
                             const PixelFormatInfo& requested) {
  // Muting covers every CheckDeviceFormat call, since the check is made and used only between
  // these two calls.
  MuteDebugOutput(1);
  D3DFORMAT answer;
  {
    const DeviceFormatCheck check(device, usage, resourceType);
    answer = PickDeviceFormat(requested, [&](D3DFORMAT format) { return check.Accepts(format); });
  }
  MuteDebugOutput(0);
  return answer;
}
