/*
 * Implements the state block object. Create allocates a value store and a state mask, and the
 * device fills both while recording. Capture copies the masked states from the device into the
 * block, and Apply copies them back. Both are refused while the device is recording. Reference
 * counting goes through DeviceObject's external counts.
 */
#include "d3d/soft/device/state_block.h"

#include <new>

#include "d3d/soft/device/debug_output.h"
#include "d3d/soft/device/device.h"

namespace d3dsoft {

StateBlock::StateBlock(Device& device, std::unique_ptr<DeviceState> values,
                       std::unique_ptr<StateMask> mask)
    : DeviceObject(device, Holder::Device), values_(std::move(values)), mask_(std::move(mask)) {}

// UnbindAll runs on the stored values before the unique_ptr members free them.
StateBlock::~StateBlock() {
  UnbindAll(*values_);
}

HRESULT StateBlock::Create(Device& device, StateBlock** block) {
  std::unique_ptr<DeviceState> values(new (std::nothrow) DeviceState());
  std::unique_ptr<StateMask> mask(new (std::nothrow) StateMask());
  // If either allocation failed, the unique_ptrs free the other one and *block is left untouched.
  if (values == nullptr || mask == nullptr) return E_OUTOFMEMORY;
  auto* made = new (std::nothrow) StateBlock(device, std::move(values), std::move(mask));
  if (made == nullptr) return E_OUTOFMEMORY;
  *block = made;
  return D3D_OK;
}

HRESULT StateBlock::QueryInterface(REFIID riid, void** object) {
  if (object == nullptr)
    return RefuseInvalid("IDirect3DStateBlock9::QueryInterface", "null result");
  if (riid == IID_IUnknown || riid == IID_IDirect3DStateBlock9) {
    AddRef();
    *object = static_cast<IDirect3DStateBlock9*>(this);
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT StateBlock::GetDevice(IDirect3DDevice9** device) {
  if (device == nullptr) return RefuseInvalid("IDirect3DStateBlock9::GetDevice", "null result");
  *device = AcquireDevice();
  return D3D_OK;
}

HRESULT StateBlock::Capture() {
  if (device().isRecording()) {
    return RefuseInvalid("IDirect3DStateBlock9::Capture", "a state block is being recorded");
  }
  // Copies from the device into the block, and only the states set in the mask.
  CopyMaskedState(*mask_, device().state(), *values_);
  return D3D_OK;
}

HRESULT StateBlock::Apply() {
  if (device().isRecording()) {
    return RefuseInvalid("IDirect3DStateBlock9::Apply", "a state block is being recorded");
  }
  // The reverse direction: the block's masked values overwrite the device state, and other states
  // stay as they are.
  CopyMaskedState(*mask_, *values_, device().state());
  return D3D_OK;
}

}  // namespace d3dsoft
