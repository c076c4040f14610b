#include "d3d/soft/device/device_object.h"

#include "d3d/soft/device/device.h"
#include "d3d/testing/runtime_testing.h"

namespace d3dsoft {
namespace {

ULONG liveRuntimeObjects = 0;

}  // namespace

void CountObjectCreated() {
  ++liveRuntimeObjects;
}

void CountObjectDestroyed() {
  --liveRuntimeObjects;
}

DeviceObject::DeviceObject(Device& device, Holder holder)
    : device_(&device),
      external_(holder == Holder::Program ? 1 : 0),
      internal_(holder == Holder::Device ? 1 : 0) {
  if (external_ != 0) device_->AddRef();
  device_->ObjectCreated();
  CountObjectCreated();
}

DeviceObject::~DeviceObject() {
  device_->ObjectDestroyed();
  CountObjectDestroyed();
}

IDirect3DDevice9* DeviceObject::AcquireDevice() const {
  device_->AddRef();
  return device_;
}

ULONG DeviceObject::AddExternalRef() {
  if (external_++ == 0) device_->AddRef();
  return external_;
}

// The last program reference gives back the device reference; that may end
// the device, which then drops its bindings and so may end this object too.
// Nothing here touches the object after the device has been released.
ULONG DeviceObject::ReleaseExternalRef() {
  if (external_ == 0) return 0;
  ULONG remaining = --external_;
  if (remaining != 0) return remaining;
  Device* device = device_;
  if (internal_ == 0) delete this;
  device->Release();
  return 0;
}

void DeviceObject::AddInternalRef() {
  ++internal_;
}

void DeviceObject::ReleaseInternalRef() {
  if (internal_ == 0) return;
  --internal_;
  DestroyIfUnused();
}

void DeviceObject::DestroyIfUnused() {
  if (external_ == 0 && internal_ == 0) delete this;
}

}  // namespace d3dsoft

ULONG LiveRuntimeObjectCount() {
  return d3dsoft::liveRuntimeObjects;
}
