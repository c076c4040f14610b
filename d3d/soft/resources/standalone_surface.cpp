/*
 * Creates a surface inside a device object of its own, so its references follow that object and
 * GetContainer reaches the device.
 */
#include "d3d/soft/resources/standalone_surface.h"

#include <new>

#include "d3d/soft/device/device.h"

namespace d3dsoft {

StandaloneSurface::StandaloneSurface(Device& device, const D3DSURFACE_DESC& desc, bool lockable,
                                     Holder holder)
    : DeviceObject(device, holder), surface_(*this, device, desc, lockable) {}

HRESULT StandaloneSurface::Create(Device& device, const D3DSURFACE_DESC& desc, bool lockable,
                                  Holder holder, Surface** surface) {
  auto* made = new (std::nothrow) StandaloneSurface(device, desc, lockable, holder);
  if (made == nullptr) return E_OUTOFMEMORY;
  HRESULT result = made->surface_.AllocatePixels();
  if (FAILED(result)) {
    // The failed object is dropped through the one reference it started with, whichever holder
    // that is.
    if (holder == Holder::Program) {
      made->ReleaseExternalRef();
    } else {
      made->ReleaseInternalRef();
    }
    return result;
  }
  *surface = &made->surface_;
  return D3D_OK;
}

}  // namespace d3dsoft
