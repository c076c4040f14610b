// A surface that belongs to no texture: a render target, a depth buffer, an
// offscreen plain surface, or the device's own back buffer. Its container is
// the device.
#pragma once

#include "d3d/soft/device/device_object.h"
#include "d3d/soft/resources/surface.h"

namespace d3dsoft {

class StandaloneSurface final : public DeviceObject {
 public:
  // The surface starts with one reference of the holder: the program's for
  // what it creates, the device's for its back buffer and depth buffer.
  static HRESULT Create(Device& device, const D3DSURFACE_DESC& desc, bool lockable, Holder holder,
                        Surface** surface);

 private:
  StandaloneSurface(Device& device, const D3DSURFACE_DESC& desc, bool lockable, Holder holder);

  Surface surface_;
};

}  // namespace d3dsoft
