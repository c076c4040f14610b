// A state block: the states set while it was recorded, with their values.
// Capture takes the device's current values of exactly those states; Apply
// sets them on the device. Every other state is left alone.
#pragma once

#include <memory>

#include "d3d/soft/device/device_object.h"
#include "d3d/soft/device/device_state.h"

namespace d3dsoft {

class StateBlock final : public IDirect3DStateBlock9, public DeviceObject {
 public:
  // A block that starts recording, held by the device until EndStateBlock
  // hands it to the program.
  static HRESULT Create(Device& device, StateBlock** block);
  ~StateBlock() override;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return AddExternalRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return ReleaseExternalRef(); }
  HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9** device) override;
  HRESULT STDMETHODCALLTYPE Capture() override;
  HRESULT STDMETHODCALLTYPE Apply() override;

  // While recording the device writes here instead of into its own state,
  // and marks what it wrote.
  DeviceState& values() { return *values_; }
  StateMask& mask() { return *mask_; }

 private:
  StateBlock(Device& device, std::unique_ptr<DeviceState> values, std::unique_ptr<StateMask> mask);

  std::unique_ptr<DeviceState> values_;
  std::unique_ptr<StateMask> mask_;
};

}  // namespace d3dsoft
