/*
 * Implements the IDirect3D9 runtime object for a single software adapter. The query methods first
 * check the adapter and device type through CheckAdapter. They then answer format and capability
 * questions from the current device profile, using CheckFormatSupport and DeviceCapsFor.
 * CreateDevice checks the behaviour flags, fills a zero back buffer size from the window's client
 * area and checks the swap chain. It then passes the adjusted parameters to Device::Create and
 * writes them back to the caller only on success. Every refusal goes through Refuse or
 * RefuseInvalid with the API name and a reason.
 */
#include "d3d/soft/device/direct3d.h"

#include <new>

#include "d3d/soft/device/debug_output.h"
#include "d3d/soft/device/device.h"
#include "d3d/soft/device/device_caps.h"
#include "d3d/soft/device/device_object.h"
#include "d3d/soft/device/device_profile.h"
#include "d3d/soft/resources/format_support.h"
#include "platform/windows.h"

namespace d3dsoft {
namespace {

// Largest back buffer side: the largest render target the device makes.
constexpr UINT kMaxBackBufferSize = kMaxTextureSize;
// This is the cap CheckSwapChain enforces; CreateDevice still builds only one back buffer whatever
// the count.
constexpr UINT kMaxBackBufferCount = 3;

// These three are the only adapter formats CheckDeviceType, CheckDeviceFormat and
// CheckDepthStencilMatch accept; anything else, D3DFMT_A8R8G8B8 included, is not available.
bool IsDisplayFormat(D3DFORMAT format) {
  return format == D3DFMT_X8R8G8B8 || format == D3DFMT_R5G6B5 || format == D3DFMT_X1R5G5B5;
}

// Masks the three vertex processing bits and accepts exactly one of them. SOFTWARE | HARDWARE
// matches none of the three values, and no bit at all gives 0, so both return false.
bool HasOneVertexProcessingMode(DWORD flags) {
  DWORD modes = flags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING |
                         D3DCREATE_MIXED_VERTEXPROCESSING);
  return modes == D3DCREATE_SOFTWARE_VERTEXPROCESSING ||
         modes == D3DCREATE_HARDWARE_VERTEXPROCESSING || modes == D3DCREATE_MIXED_VERTEXPROCESSING;
}

HRESULT CheckBehavior(DWORD flags) {
  const char* call = "IDirect3D9::CreateDevice";
  if (!HasOneVertexProcessingMode(flags)) {
    return RefuseInvalid(call, "behaviour flags must name exactly one vertex processing mode");
  }
  // The first check left exactly one mode bit set, so a pure device is accepted only with
  // HARDWARE. MIXED or SOFTWARE combined with PUREDEVICE is refused.
  if ((flags & D3DCREATE_PUREDEVICE) != 0 && (flags & D3DCREATE_HARDWARE_VERTEXPROCESSING) == 0) {
    return RefuseInvalid(call, "D3DCREATE_PUREDEVICE needs hardware vertex processing");
  }
  return D3D_OK;
}

HRESULT CheckSwapChain(const D3DPRESENT_PARAMETERS& present) {
  const char* call = "IDirect3D9::CreateDevice";
  // Full-screen requests stop here, before any other swap chain check.
  if (!present.Windowed) return Refuse(D3DERR_NOTAVAILABLE, call, "only windowed devices exist");
  // DISCARD, FLIP and COPY are consecutive values, so this range also refuses OVERLAY and FLIPEX,
  // which are numbered above COPY.
  if (present.SwapEffect < D3DSWAPEFFECT_DISCARD || present.SwapEffect > D3DSWAPEFFECT_COPY) {
    return RefuseInvalid(call, "unknown swap effect");
  }
  if (present.MultiSampleType != D3DMULTISAMPLE_NONE) {
    return Refuse(D3DERR_NOTAVAILABLE, call, "multisampling is not available");
  }
  // A count of 0 passes; CreateDevice sets the count to 1 afterwards in any case.
  if (present.BackBufferCount > kMaxBackBufferCount) {
    return RefuseInvalid(call, "more than three back buffers");
  }
  // This runs after SizeFromWindow, so a 0 here means the window's client area itself had no width
  // or height.
  if (present.BackBufferWidth == 0 || present.BackBufferHeight == 0 ||
      present.BackBufferWidth > kMaxBackBufferSize ||
      present.BackBufferHeight > kMaxBackBufferSize) {
    return RefuseInvalid(call, "back buffer size must be 1 to 16384 on each side");
  }
  // UNKNOWN is allowed here and is replaced with kDisplayFormat by CreateDevice after validation.
  if (present.BackBufferFormat != D3DFMT_UNKNOWN &&
      !IsRenderTargetFormat(present.BackBufferFormat)) {
    return Refuse(D3DERR_NOTAVAILABLE, call, "back buffer format cannot be rendered to");
  }
  // The depth format is checked only when an automatic depth-stencil is asked for, and it is
  // checked against the current device profile.
  if (present.EnableAutoDepthStencil &&
      FAILED(CheckFormatSupport(CurrentDeviceProfile(), D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                present.AutoDepthStencilFormat))) {
    return RefuseInvalid(call,
                         "automatic depth-stencil format is not a depth format of the device");
  }
  return D3D_OK;
}

// A windowed swap chain of size 0 takes the size of the window's client area.
HRESULT SizeFromWindow(D3DPRESENT_PARAMETERS& present, HWND window) {
  // Only the sides that are 0 are filled. A width of 640 with height 0 keeps 640 and takes only
  // the height from the window.
  if (present.BackBufferWidth != 0 && present.BackBufferHeight != 0) return D3D_OK;
  RECT client{};
  if (!GetClientRect(window, &client)) {
    return RefuseInvalid("IDirect3D9::CreateDevice",
                         "no back buffer size and no window to take it from");
  }
  // GetClientRect reports left and top as 0, so right and bottom are the client width and height.
  if (present.BackBufferWidth == 0) present.BackBufferWidth = static_cast<UINT>(client.right);
  if (present.BackBufferHeight == 0) present.BackBufferHeight = static_cast<UINT>(client.bottom);
  return D3D_OK;
}

}  // namespace

// These are fixed values from Direct3D's constants and kDisplayFormat, not read from the real
// display.
D3DDISPLAYMODE AdapterDisplayMode() {
  return {Direct3D::kDisplayWidth, Direct3D::kDisplayHeight, Direct3D::kDisplayRefreshRate,
          kDisplayFormat};
}

Direct3D::Direct3D() {
  CountObjectCreated();
}

Direct3D::~Direct3D() {
  CountObjectDestroyed();
}

// Returns null if allocation fails; the new object starts with one reference, owned by the caller.
Direct3D* Direct3D::Create() {
  return new (std::nothrow) Direct3D();
}

HRESULT Direct3D::QueryInterface(REFIID riid, void** object) {
  if (object == nullptr) return RefuseInvalid("IDirect3D9::QueryInterface", "null result");
  // Only IUnknown and IDirect3D9 are served, and the returned pointer carries its own reference.
  if (riid == IID_IUnknown || riid == IID_IDirect3D9) {
    AddRef();
    *object = static_cast<IDirect3D9*>(this);
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG Direct3D::AddRef() {
  return ++refs_;
}

ULONG Direct3D::Release() {
  // The count is copied out before delete, so the return does not read the freed object.
  ULONG remaining = --refs_;
  if (remaining == 0) delete this;
  return remaining;
}

HRESULT Direct3D::CheckAdapter(UINT adapter, D3DDEVTYPE deviceType, const char* call) const {
  // A wrong adapter is an invalid call, while a valid adapter with a non-HAL type is only not
  // available.
  if (adapter != D3DADAPTER_DEFAULT) return RefuseInvalid(call, "no such adapter");
  if (deviceType != D3DDEVTYPE_HAL) {
    return Refuse(D3DERR_NOTAVAILABLE, call, "only the HAL device type is available");
  }
  return D3D_OK;
}

HRESULT Direct3D::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) {
  const char* call = "IDirect3D9::GetAdapterDisplayMode";
  // Only the adapter is checked, since this call has no device type.
  if (adapter != D3DADAPTER_DEFAULT) return RefuseInvalid(call, "no such adapter");
  if (mode == nullptr) return RefuseInvalid(call, "null display mode");
  *mode = AdapterDisplayMode();
  return D3D_OK;
}

HRESULT Direct3D::CheckDeviceType(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat,
                                  D3DFORMAT backBufferFormat, BOOL windowed) {
  const char* call = "IDirect3D9::CheckDeviceType";
  HRESULT result = CheckAdapter(adapter, deviceType, call);
  if (FAILED(result)) return result;
  if (!windowed) return Refuse(D3DERR_NOTAVAILABLE, call, "only windowed devices exist");
  if (!IsDisplayFormat(adapterFormat)) {
    return Refuse(D3DERR_NOTAVAILABLE, call, "not a display format");
  }
  // UNKNOWN is accepted, as it is in CheckSwapChain.
  if (backBufferFormat != D3DFMT_UNKNOWN && !IsRenderTargetFormat(backBufferFormat)) {
    return Refuse(D3DERR_NOTAVAILABLE, call, "back buffer format cannot be rendered to");
  }
  return D3D_OK;
}

HRESULT Direct3D::CheckDeviceFormat(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat,
                                    DWORD usage, D3DRESOURCETYPE resourceType,
                                    D3DFORMAT checkFormat) {
  const char* call = "IDirect3D9::CheckDeviceFormat";
  HRESULT result = CheckAdapter(adapter, deviceType, call);
  if (FAILED(result)) return result;
  if (!IsDisplayFormat(adapterFormat)) {
    return Refuse(D3DERR_NOTAVAILABLE, call, "not a display format");
  }
  // Success codes from CheckFormatSupport other than D3D_OK are returned unchanged.
  result = CheckFormatSupport(CurrentDeviceProfile(), usage, resourceType, checkFormat);
  if (FAILED(result)) return Refuse(result, call, "format not available for this use");
  return result;
}

HRESULT Direct3D::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE deviceType,
                                         D3DFORMAT adapterFormat, D3DFORMAT renderTargetFormat,
                                         D3DFORMAT depthStencilFormat) {
  const char* call = "IDirect3D9::CheckDepthStencilMatch";
  HRESULT result = CheckAdapter(adapter, deviceType, call);
  if (FAILED(result)) return result;
  const DeviceProfile& profile = CurrentDeviceProfile();
  // Every failure gives the same D3DERR_NOTAVAILABLE. This includes a non-display adapter format,
  // a render target format the profile refuses and an unsupported depth format.
  if (!IsDisplayFormat(adapterFormat) || !IsRenderTargetFormat(renderTargetFormat) ||
      profile.Refuses(renderTargetFormat) ||
      FAILED(CheckFormatSupport(profile, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                depthStencilFormat))) {
    return Refuse(D3DERR_NOTAVAILABLE, call, "formats do not go together");
  }
  return D3D_OK;
}

HRESULT Direct3D::GetDeviceCaps(UINT adapter, D3DDEVTYPE deviceType, D3DCAPS9* caps) {
  const char* call = "IDirect3D9::GetDeviceCaps";
  // The null check runs before the adapter check, so a null caps is reported even when the adapter
  // is wrong.
  if (caps == nullptr) return RefuseInvalid(call, "null caps");
  HRESULT result = CheckAdapter(adapter, deviceType, call);
  if (FAILED(result)) return result;
  *caps = DeviceCapsFor(CurrentDeviceProfile());
  return D3D_OK;
}

HRESULT Direct3D::CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow,
                               DWORD behaviorFlags, D3DPRESENT_PARAMETERS* presentationParameters,
                               IDirect3DDevice9** returnedDevice) {
  const char* call = "IDirect3D9::CreateDevice";
  // The out pointer is checked and cleared first, so every later refusal leaves the caller a null
  // device.
  if (returnedDevice == nullptr) return RefuseInvalid(call, "null device place");
  *returnedDevice = nullptr;
  if (presentationParameters == nullptr) return RefuseInvalid(call, "null present parameters");
  // The method works on a copy; the caller's parameters change only once the device is made.
  D3DPRESENT_PARAMETERS present = *presentationParameters;
  // At least one window is needed. When sizing, the device window is used in preference to the
  // focus window.
  if (focusWindow == nullptr && present.hDeviceWindow == nullptr) {
    return RefuseInvalid(call, "neither a focus window nor a device window");
  }
  HRESULT result = CheckAdapter(adapter, deviceType, call);
  // Each step runs only if the earlier ones passed, and the first failure is returned below.
  if (SUCCEEDED(result)) result = CheckBehavior(behaviorFlags);
  // Sizing happens only for windowed requests; a full-screen request is refused by CheckSwapChain
  // anyway. Example: both sizes 0, no device window and a focus window whose client area is 800 by
  // 600 give an 800x600 back buffer.
  if (SUCCEEDED(result) && present.Windowed) {
    result = SizeFromWindow(present,
                            present.hDeviceWindow != nullptr ? present.hDeviceWindow : focusWindow);
  }
  if (SUCCEEDED(result)) result = CheckSwapChain(present);
  if (FAILED(result)) return result;
  // Defaulting comes after validation, so the check only had to accept UNKNOWN.
  if (present.BackBufferFormat == D3DFMT_UNKNOWN) present.BackBufferFormat = kDisplayFormat;
  // The software swap chain presents by copying, so one back buffer serves
  // any count the program asks for.
  present.BackBufferCount = 1;
  // The fields follow D3DDEVICE_CREATION_PARAMETERS order: adapter, device type, focus window,
  // behaviour flags.
  D3DDEVICE_CREATION_PARAMETERS creation = {adapter, deviceType, focusWindow, behaviorFlags};
  Device* device = nullptr;
  result = Device::Create(*this, creation, present, &device);
  // A failure returns before the write-back below, so the caller's parameters stay as given. On
  // success they receive the filled size and format and a count of 1.
  if (FAILED(result)) return Refuse(result, call, "out of memory for the swap chain");
  *presentationParameters = present;
  *returnedDevice = device;
  return D3D_OK;
}

}  // namespace d3dsoft
