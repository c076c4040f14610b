// The runtime object of Direct3DCreate9: one adapter, a HAL device in
// software, the format and capability answers of the device profile.
#pragma once

#include "d3d/d3d9.h"

namespace d3dsoft {

// Instances exist only through Create, because the constructor and destructor are private. Release
// deletes the object when its count reaches zero.
class Direct3D final : public IDirect3D9 {
 public:
  // Returns null if allocation fails; otherwise the caller holds the one initial reference.
  static Direct3D* Create();

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // Matches the other methods, which accept only D3DADAPTER_DEFAULT as the adapter.
  UINT STDMETHODCALLTYPE GetAdapterCount() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override;
  HRESULT STDMETHODCALLTYPE CheckDeviceType(UINT adapter, D3DDEVTYPE deviceType,
                                            D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                                            BOOL windowed) override;
  HRESULT STDMETHODCALLTYPE CheckDeviceFormat(UINT adapter, D3DDEVTYPE deviceType,
                                              D3DFORMAT adapterFormat, DWORD usage,
                                              D3DRESOURCETYPE resourceType,
                                              D3DFORMAT checkFormat) override;
  HRESULT STDMETHODCALLTYPE CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE deviceType,
                                                   D3DFORMAT adapterFormat,
                                                   D3DFORMAT renderTargetFormat,
                                                   D3DFORMAT depthStencilFormat) override;
  HRESULT STDMETHODCALLTYPE GetDeviceCaps(UINT adapter, D3DDEVTYPE deviceType,
                                          D3DCAPS9* caps) override;
  // A zero back buffer size is filled from the window. On success the back buffer count in
  // presentationParameters is rewritten to 1 and an UNKNOWN format to kDisplayFormat.
  HRESULT STDMETHODCALLTYPE CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow,
                                         DWORD behaviorFlags,
                                         D3DPRESENT_PARAMETERS* presentationParameters,
                                         IDirect3DDevice9** returnedDevice) override;

  // The size of the (simulated) desktop.
  static constexpr UINT kDisplayWidth = 1920;
  static constexpr UINT kDisplayHeight = 1080;
  // AdapterDisplayMode reports these with kDisplayFormat whatever the real desktop is; the refresh
  // rate is in hertz.
  static constexpr UINT kDisplayRefreshRate = 60;

 private:
  Direct3D();
  ~Direct3D();
  // This is the shared first check of the Check methods, GetDeviceCaps and CreateDevice; call
  // names the API entry in the refusal message.
  HRESULT CheckAdapter(UINT adapter, D3DDEVTYPE deviceType, const char* call) const;

  // Starts at one so the object returned by Create is already owned by its caller.
  ULONG refs_ = 1;
};

// The display mode the adapter reports.
D3DDISPLAYMODE AdapterDisplayMode();

}  // namespace d3dsoft
