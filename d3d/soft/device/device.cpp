/*
 * Gives the software device its lifetime, simple queries and surface bindings. Create builds the
 * state, then the device, then the swap surfaces, and releases the half-made device if a surface
 * fails. The device keeps an internal reference on the back buffer and automatic depth buffer it
 * holds, and one more on each surface bound as render target or depth stencil, moved through
 * BindSurface. The destructor drops all of these once the program's count reaches zero.
 */
#include "d3d/soft/device/device.h"

#include <new>

#include "d3d/soft/device/debug_output.h"
#include "d3d/soft/device/device_caps.h"
#include "d3d/soft/device/device_object.h"
#include "d3d/soft/device/direct3d.h"
#include "d3d/soft/device/state_block.h"
#include "d3d/soft/resources/standalone_surface.h"
#include "d3d/soft/resources/surface.h"
#include "d3d/soft/resources/texture_storage.h"
#include "d3d/testing/runtime_testing.h"

namespace d3dsoft {
namespace {

// What GetAvailableTextureMem reports: the memory the device would let the
// program fill, rounded to megabytes as drivers do.
constexpr UINT kAvailableTextureMemory = 1024u << 20;

// Moves a surface binding, keeping the owners' internal references right.
void BindSurface(Surface*& slot, Surface* surface) {
  // Binding the same surface again does nothing. The new owner is referenced before the old one is
  // released, so an owner shared by both never drops to zero in between.
  if (slot == surface) return;
  if (surface != nullptr) surface->owner().AddInternalRef();
  Surface* previous = slot;
  slot = surface;
  if (previous != nullptr) previous->owner().ReleaseInternalRef();
}

bool IsLockableDepthFormat(D3DFORMAT format) {
  return format == D3DFMT_D16_LOCKABLE || format == D3DFMT_D32F_LOCKABLE;
}

}  // namespace

Surface* AsSurface(IDirect3DSurface9* surface) {
  return dynamic_cast<Surface*>(surface);
}

TextureStorage* AsTexture(IDirect3DBaseTexture9* texture) {
  return dynamic_cast<TextureStorage*>(texture);
}

// The window is the device window from the present parameters, or the focus window when that is
// null; refs_ starts at 1 for the caller.
Device::Device(Direct3D& direct3d, const D3DDEVICE_CREATION_PARAMETERS& creation,
               const D3DPRESENT_PARAMETERS& present, std::unique_ptr<DeviceState> state)
    : direct3d_(direct3d),
      creation_(creation),
      present_(present),
      window_(present.hDeviceWindow != nullptr ? present.hDeviceWindow : creation.hFocusWindow),
      profile_(CurrentDeviceProfile()),
      caps_(DeviceCapsFor(profile_)),
      state_(std::move(state)) {
  // The reference on the Direct3D object is dropped in the destructor.
  direct3d_.AddRef();
  CountObjectCreated();
  SetDefaultState(*state_, present.BackBufferWidth, present.BackBufferHeight,
                  present.EnableAutoDepthStencil != FALSE);
}

// Reached when the program holds nothing of the device any more: what is
// left are the device's own references.
Device::~Device() {
  // Drops a state block still being recorded, then every binding in the state, then the two
  // surface bindings, and last the swap surfaces the device holds.
  if (recording_ != nullptr) recording_->ReleaseInternalRef();
  UnbindAll(*state_);
  BindSurface(renderTarget_, nullptr);
  BindSurface(depthStencil_, nullptr);
  if (backBuffer_ != nullptr) backBuffer_->owner().ReleaseInternalRef();
  if (autoDepthStencil_ != nullptr) autoDepthStencil_->owner().ReleaseInternalRef();
  direct3d_.Release();
  CountObjectDestroyed();
}

HRESULT Device::Create(Direct3D& direct3d, const D3DDEVICE_CREATION_PARAMETERS& creation,
                       const D3DPRESENT_PARAMETERS& present, Device** device) {
  // Nothrow new turns a failed allocation into E_OUTOFMEMORY.
  std::unique_ptr<DeviceState> state(new (std::nothrow) DeviceState());
  if (state == nullptr) return E_OUTOFMEMORY;
  auto* made = new (std::nothrow) Device(direct3d, creation, present, std::move(state));
  if (made == nullptr) return E_OUTOFMEMORY;
  // On failure Release drops the only reference, and the destructor undoes whatever was made;
  // *device is written only on success.
  HRESULT result = made->MakeSwapSurfaces();
  if (FAILED(result)) {
    made->Release();
    return result;
  }
  *device = made;
  return D3D_OK;
}

HRESULT Device::MakeSwapSurfaces() {
  D3DSURFACE_DESC back = {present_.BackBufferFormat, D3DRTYPE_SURFACE,
                          D3DUSAGE_RENDERTARGET,     D3DPOOL_DEFAULT,
                          D3DMULTISAMPLE_NONE,       0,
                          present_.BackBufferWidth,  present_.BackBufferHeight};
  // Lockability follows D3DPRESENTFLAG_LOCKABLE_BACKBUFFER, and the back buffer starts out bound
  // as render target.
  bool lockable = (present_.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0;
  HRESULT result =
      StandaloneSurface::Create(*this, back, lockable, DeviceObject::Holder::Device, &backBuffer_);
  if (FAILED(result)) return result;
  BindSurface(renderTarget_, backBuffer_);
  if (!present_.EnableAutoDepthStencil) return D3D_OK;
  // The automatic depth buffer copies the back buffer's size and pool, and is lockable only in the
  // two lockable depth formats.
  D3DSURFACE_DESC depth = back;
  depth.Format = present_.AutoDepthStencilFormat;
  depth.Usage = D3DUSAGE_DEPTHSTENCIL;
  result = StandaloneSurface::Create(*this, depth, IsLockableDepthFormat(depth.Format),
                                     DeviceObject::Holder::Device, &autoDepthStencil_);
  if (FAILED(result)) return result;
  BindSurface(depthStencil_, autoDepthStencil_);
  return D3D_OK;
}

HRESULT Device::QueryInterface(REFIID riid, void** object) {
  if (object == nullptr) return RefuseInvalid("IDirect3DDevice9::QueryInterface", "null result");
  // Both interfaces hand out the same pointer with one more reference.
  if (riid == IID_IUnknown || riid == IID_IDirect3DDevice9) {
    AddRef();
    *object = static_cast<IDirect3DDevice9*>(this);
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG Device::AddRef() {
  return ++refs_;
}

ULONG Device::Release() {
  // A release with the count already at 0 does nothing; the last release deletes the device.
  if (refs_ == 0) return 0;
  ULONG remaining = --refs_;
  if (remaining == 0) delete this;
  return remaining;
}

// The "lost" switch is read at each call, so a test can lose a device it
// already has.
HRESULT Device::TestCooperativeLevel() {
  return CurrentDeviceProfile().lost ? D3DERR_DEVICELOST : D3D_OK;
}

UINT Device::GetAvailableTextureMem() {
  return kAvailableTextureMemory;
}

HRESULT Device::EvictManagedResources() {
  return D3D_OK;
}

HRESULT Device::GetDirect3D(IDirect3D9** direct3d) {
  if (direct3d == nullptr) return RefuseInvalid("IDirect3DDevice9::GetDirect3D", "null result");
  direct3d_.AddRef();
  *direct3d = &direct3d_;
  return D3D_OK;
}

HRESULT Device::GetDeviceCaps(D3DCAPS9* caps) {
  if (caps == nullptr) return RefuseInvalid("IDirect3DDevice9::GetDeviceCaps", "null caps");
  *caps = caps_;
  return D3D_OK;
}

HRESULT Device::GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) {
  const char* call = "IDirect3DDevice9::GetDisplayMode";
  if (swapChain != 0) return RefuseInvalid(call, "no such swap chain");
  if (mode == nullptr) return RefuseInvalid(call, "null display mode");
  *mode = AdapterDisplayMode();
  return D3D_OK;
}

HRESULT Device::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) {
  if (parameters == nullptr) {
    return RefuseInvalid("IDirect3DDevice9::GetCreationParameters", "null parameters");
  }
  *parameters = creation_;
  return D3D_OK;
}

HRESULT Device::GetBackBuffer(UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE type,
                              IDirect3DSurface9** surface) {
  const char* call = "IDirect3DDevice9::GetBackBuffer";
  if (surface == nullptr) return RefuseInvalid(call, "null result");
  *surface = nullptr;
  // Only swap chain 0, buffer 0, mono exists. *surface was cleared first, so it is null on this
  // refusal.
  if (swapChain != 0 || backBuffer != 0 || type != D3DBACKBUFFER_TYPE_MONO) {
    return RefuseInvalid(call, "no such back buffer");
  }
  backBuffer_->AddRef();
  *surface = backBuffer_;
  return D3D_OK;
}

HRESULT Device::SetRenderTarget(DWORD renderTargetIndex, IDirect3DSurface9* renderTarget) {
  const char* call = "IDirect3DDevice9::SetRenderTarget";
  if (renderTargetIndex != 0) return RefuseInvalid(call, "the device has one render target");
  Surface* surface = AsSurface(renderTarget);
  if (surface == nullptr) return RefuseInvalid(call, "render target 0 cannot be null");
  if (&surface->owner().device() != this) return RefuseInvalid(call, "surface of another device");
  if ((surface->desc().Usage & D3DUSAGE_RENDERTARGET) == 0) {
    return RefuseInvalid(call, "surface was not created as a render target");
  }
  BindSurface(renderTarget_, surface);
  // Binding a render target resets the viewport to the whole surface with depth 0 to 1: a 256 x
  // 128 target gets 0, 0, 256, 128.
  state_->viewport = {0, 0, surface->desc().Width, surface->desc().Height, 0.0f, 1.0f};
  return D3D_OK;
}

HRESULT Device::GetRenderTarget(DWORD renderTargetIndex, IDirect3DSurface9** renderTarget) {
  const char* call = "IDirect3DDevice9::GetRenderTarget";
  if (renderTarget == nullptr) return RefuseInvalid(call, "null result");
  *renderTarget = nullptr;
  if (renderTargetIndex != 0) return RefuseInvalid(call, "the device has one render target");
  // Never null here: render target 0 cannot be set to null, and MakeSwapSurfaces bound the back
  // buffer.
  renderTarget_->AddRef();
  *renderTarget = renderTarget_;
  return D3D_OK;
}

HRESULT Device::SetDepthStencilSurface(IDirect3DSurface9* newZStencil) {
  const char* call = "IDirect3DDevice9::SetDepthStencilSurface";
  Surface* surface = AsSurface(newZStencil);
  // Null unbinds the depth stencil; a non-null pointer that is not this runtime's surface is
  // refused.
  if (newZStencil != nullptr && surface == nullptr) {
    return RefuseInvalid(call, "not a surface of this runtime");
  }
  if (surface != nullptr) {
    if (&surface->owner().device() != this) return RefuseInvalid(call, "surface of another device");
    if ((surface->desc().Usage & D3DUSAGE_DEPTHSTENCIL) == 0) {
      return RefuseInvalid(call, "surface was not created as a depth-stencil surface");
    }
  }
  BindSurface(depthStencil_, surface);
  return D3D_OK;
}

HRESULT Device::GetDepthStencilSurface(IDirect3DSurface9** zStencil) {
  const char* call = "IDirect3DDevice9::GetDepthStencilSurface";
  if (zStencil == nullptr) return RefuseInvalid(call, "null result");
  *zStencil = nullptr;
  // An empty binding answers D3DERR_NOTFOUND without a debug line.
  if (depthStencil_ == nullptr) return D3DERR_NOTFOUND;
  depthStencil_->AddRef();
  *zStencil = depthStencil_;
  return D3D_OK;
}

}  // namespace d3dsoft

ULONG DeviceLiveObjectCount(IDirect3DDevice9* device) {
  // Any other runtime's device, or null, gives 0.
  auto* own = dynamic_cast<d3dsoft::Device*>(device);
  return own != nullptr ? own->liveObjects() : 0;
}
