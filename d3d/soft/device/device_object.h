// Reference counting shared by everything a device creates.
//
// An object has external references (the program's, through AddRef and
// Release) and internal ones (the device's: bound textures and shaders, state
// blocks' textures, the back buffer). While it has external references it
// holds a reference on its device, as the platform's objects do, so a device
// lives as long as anything the program still holds. Bindings do not hold the
// device, so no cycle keeps a released device alive. The object is destroyed
// when both counts reach zero.
#pragma once

#include "d3d/d3d9.h"

namespace d3dsoft {

class Device;

class DeviceObject {
 public:
  enum class Holder { Program, Device };

  DeviceObject(const DeviceObject&) = delete;
  DeviceObject& operator=(const DeviceObject&) = delete;

  ULONG AddExternalRef();
  ULONG ReleaseExternalRef();
  void AddInternalRef();
  void ReleaseInternalRef();

  Device& device() const { return *device_; }
  // The device as the program sees it, with one added reference.
  IDirect3DDevice9* AcquireDevice() const;

 protected:
  // Starts with one reference of the given holder.
  DeviceObject(Device& device, Holder holder);
  virtual ~DeviceObject();

 private:
  void DestroyIfUnused();

  Device* device_;
  ULONG external_;
  ULONG internal_;
};

// Process-wide count of live runtime objects, for leak checks.
void CountObjectCreated();
void CountObjectDestroyed();

}  // namespace d3dsoft
