// The software device. Its methods are spread over files by concern:
// device.cpp (life, queries, render targets), device_resources.cpp (creation),
// device_copies.cpp (UpdateSurface, UpdateTexture, StretchRect and kin),
// device_state_calls.cpp (the Set*/Get* state calls, state blocks, shaders)
// and device_drawing.cpp (scenes, clearing, drawing, presenting).
// What it works with lives beside it in device/: device_state.h (the stored
// states a draw reads and state blocks copy), state_block.h, device_caps.h
// (the capabilities it reports), device_profile.h (LUMAGRID_D3D_PROFILE),
// device_object.h (the reference counting of what it creates), debug_output.h
// (the refused-call lines), direct3d.h (the object that makes devices) and
// back_buffer_presenter.h (Present).
// The rest of the runtime, by folder: resources/ (textures, surfaces, volumes,
// their storage, locks and copies, format layout and support), pipeline/ (a
// draw from its snapshot of the states in gather_draw_state.h through the
// triangles, rasterizer, pixel stage, sampler and texel fetch to the output
// merger and depth test, and Clear), shading/ (the ps_2_0 program, its
// interpreter and span kernel) and validation/ (the shader validator export).
#pragma once

#include <memory>

#include "d3d/d3d9.h"
#include "d3d/soft/device/back_buffer_presenter.h"
#include "d3d/soft/device/device_profile.h"
#include "d3d/soft/device/device_state.h"

namespace d3dsoft {

class Direct3D;
class StateBlock;
class Surface;
struct TextureTraits;

class Device final : public IDirect3DDevice9 {
 public:
  // Makes a device with its back buffer and, when asked, its depth buffer;
  // the parameters have been checked by the caller.
  static HRESULT Create(Direct3D& direct3d, const D3DDEVICE_CREATION_PARAMETERS& creation,
                        const D3DPRESENT_PARAMETERS& present, Device** device);

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // Device and adapter queries.
  HRESULT STDMETHODCALLTYPE TestCooperativeLevel() override;
  UINT STDMETHODCALLTYPE GetAvailableTextureMem() override;
  HRESULT STDMETHODCALLTYPE EvictManagedResources() override;
  HRESULT STDMETHODCALLTYPE GetDirect3D(IDirect3D9** direct3d) override;
  HRESULT STDMETHODCALLTYPE GetDeviceCaps(D3DCAPS9* caps) override;
  HRESULT STDMETHODCALLTYPE GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) override;
  HRESULT STDMETHODCALLTYPE
  GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) override;
  HRESULT STDMETHODCALLTYPE Present(const RECT* sourceRect, const RECT* destRect,
                                    HWND destWindowOverride, const RGNDATA* dirtyRegion) override;
  HRESULT STDMETHODCALLTYPE GetBackBuffer(UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE type,
                                          IDirect3DSurface9** surface) override;

  // Resources.
  HRESULT STDMETHODCALLTYPE CreateTexture(UINT width, UINT height, UINT levels, DWORD usage,
                                          D3DFORMAT format, D3DPOOL pool,
                                          IDirect3DTexture9** texture,
                                          HANDLE* sharedHandle) override;
  HRESULT STDMETHODCALLTYPE CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels,
                                                DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                                IDirect3DVolumeTexture9** volumeTexture,
                                                HANDLE* sharedHandle) override;
  HRESULT STDMETHODCALLTYPE CreateCubeTexture(UINT edgeLength, UINT levels, DWORD usage,
                                              D3DFORMAT format, D3DPOOL pool,
                                              IDirect3DCubeTexture9** cubeTexture,
                                              HANDLE* sharedHandle) override;
  HRESULT STDMETHODCALLTYPE CreateRenderTarget(UINT width, UINT height, D3DFORMAT format,
                                               D3DMULTISAMPLE_TYPE multiSample,
                                               DWORD multisampleQuality, BOOL lockable,
                                               IDirect3DSurface9** surface,
                                               HANDLE* sharedHandle) override;
  HRESULT STDMETHODCALLTYPE CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                                      D3DMULTISAMPLE_TYPE multiSample,
                                                      DWORD multisampleQuality, BOOL discard,
                                                      IDirect3DSurface9** surface,
                                                      HANDLE* sharedHandle) override;
  HRESULT STDMETHODCALLTYPE UpdateSurface(IDirect3DSurface9* sourceSurface, const RECT* sourceRect,
                                          IDirect3DSurface9* destinationSurface,
                                          const POINT* destPoint) override;
  HRESULT STDMETHODCALLTYPE UpdateTexture(IDirect3DBaseTexture9* sourceTexture,
                                          IDirect3DBaseTexture9* destinationTexture) override;
  HRESULT STDMETHODCALLTYPE GetRenderTargetData(IDirect3DSurface9* renderTarget,
                                                IDirect3DSurface9* destSurface) override;
  HRESULT STDMETHODCALLTYPE StretchRect(IDirect3DSurface9* sourceSurface, const RECT* sourceRect,
                                        IDirect3DSurface9* destSurface, const RECT* destRect,
                                        D3DTEXTUREFILTERTYPE filter) override;
  HRESULT STDMETHODCALLTYPE CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format,
                                                        D3DPOOL pool, IDirect3DSurface9** surface,
                                                        HANDLE* sharedHandle) override;
  HRESULT STDMETHODCALLTYPE SetRenderTarget(DWORD renderTargetIndex,
                                            IDirect3DSurface9* renderTarget) override;
  HRESULT STDMETHODCALLTYPE GetRenderTarget(DWORD renderTargetIndex,
                                            IDirect3DSurface9** renderTarget) override;
  HRESULT STDMETHODCALLTYPE SetDepthStencilSurface(IDirect3DSurface9* newZStencil) override;
  HRESULT STDMETHODCALLTYPE GetDepthStencilSurface(IDirect3DSurface9** zStencil) override;

  // Drawing.
  HRESULT STDMETHODCALLTYPE BeginScene() override;
  HRESULT STDMETHODCALLTYPE EndScene() override;
  HRESULT STDMETHODCALLTYPE Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color,
                                  float z, DWORD stencil) override;
  HRESULT STDMETHODCALLTYPE DrawPrimitiveUP(D3DPRIMITIVETYPE primitiveType, UINT primitiveCount,
                                            const void* vertexStreamZeroData,
                                            UINT vertexStreamZeroStride) override;

  // States.
  HRESULT STDMETHODCALLTYPE SetTransform(D3DTRANSFORMSTATETYPE state,
                                         const D3DMATRIX* matrix) override;
  HRESULT STDMETHODCALLTYPE GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
  HRESULT STDMETHODCALLTYPE SetViewport(const D3DVIEWPORT9* viewport) override;
  HRESULT STDMETHODCALLTYPE GetViewport(D3DVIEWPORT9* viewport) override;
  HRESULT STDMETHODCALLTYPE SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
  HRESULT STDMETHODCALLTYPE GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
  HRESULT STDMETHODCALLTYPE BeginStateBlock() override;
  HRESULT STDMETHODCALLTYPE EndStateBlock(IDirect3DStateBlock9** stateBlock) override;
  HRESULT STDMETHODCALLTYPE GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) override;
  HRESULT STDMETHODCALLTYPE SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
  HRESULT STDMETHODCALLTYPE GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type,
                                                 DWORD* value) override;
  HRESULT STDMETHODCALLTYPE SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type,
                                                 DWORD value) override;
  HRESULT STDMETHODCALLTYPE GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type,
                                            DWORD* value) override;
  HRESULT STDMETHODCALLTYPE SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type,
                                            DWORD value) override;
  HRESULT STDMETHODCALLTYPE SetNPatchMode(float segments) override;
  float STDMETHODCALLTYPE GetNPatchMode() override;
  HRESULT STDMETHODCALLTYPE SetFVF(DWORD fvf) override;
  HRESULT STDMETHODCALLTYPE GetFVF(DWORD* fvf) override;
  HRESULT STDMETHODCALLTYPE SetVertexShader(IDirect3DVertexShader9* shader) override;
  HRESULT STDMETHODCALLTYPE GetVertexShader(IDirect3DVertexShader9** shader) override;
  HRESULT STDMETHODCALLTYPE SetStreamSource(UINT streamNumber, IDirect3DVertexBuffer9* streamData,
                                            UINT offsetInBytes, UINT stride) override;
  HRESULT STDMETHODCALLTYPE GetStreamSource(UINT streamNumber, IDirect3DVertexBuffer9** streamData,
                                            UINT* offsetInBytes, UINT* stride) override;
  HRESULT STDMETHODCALLTYPE CreatePixelShader(const DWORD* function,
                                              IDirect3DPixelShader9** shader) override;
  HRESULT STDMETHODCALLTYPE SetPixelShader(IDirect3DPixelShader9* shader) override;
  HRESULT STDMETHODCALLTYPE GetPixelShader(IDirect3DPixelShader9** shader) override;
  HRESULT STDMETHODCALLTYPE SetPixelShaderConstantF(UINT startRegister, const float* constantData,
                                                    UINT vector4fCount) override;
  HRESULT STDMETHODCALLTYPE GetPixelShaderConstantF(UINT startRegister, float* constantData,
                                                    UINT vector4fCount) override;

  // What the rasterizer and the resources see of the device.
  DeviceState& state() { return *state_; }
  Surface* renderTarget() const { return renderTarget_; }
  Surface* depthStencil() const { return depthStencil_; }
  bool isRecording() const { return recording_ != nullptr; }

  // Objects alive on the device, counted by DeviceObject.
  void ObjectCreated() { ++liveObjects_; }
  void ObjectDestroyed() { --liveObjects_; }
  ULONG liveObjects() const { return liveObjects_; }

 private:
  Device(Direct3D& direct3d, const D3DDEVICE_CREATION_PARAMETERS& creation,
         const D3DPRESENT_PARAMETERS& present, std::unique_ptr<DeviceState> state);
  ~Device();
  HRESULT MakeSwapSurfaces();

  // The state that setters write to: the recording block's, or the device's.
  DeviceState& TargetState();
  StateMask* RecordingMask();

  // Resource helpers (device_resources.cpp).
  HRESULT CheckTextureTraits(TextureTraits& traits, const char* call) const;
  HRESULT CheckSurfaceFormat(D3DFORMAT format, DWORD usage, D3DPOOL pool, const char* call) const;
  // What differs between making a render target and a depth buffer.
  struct AttachmentRequest {
    const char* call;
    const char* sizeRefusal;
    DWORD usage;
    bool lockable;
  };
  HRESULT CreateAttachment(const AttachmentRequest& request, UINT width, UINT height,
                           D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                           DWORD multisampleQuality, IDirect3DSurface9** surface,
                           HANDLE* sharedHandle);

  Direct3D& direct3d_;
  D3DDEVICE_CREATION_PARAMETERS creation_;
  D3DPRESENT_PARAMETERS present_;
  HWND window_;
  DeviceProfile profile_;
  D3DCAPS9 caps_;
  ULONG refs_ = 1;
  ULONG liveObjects_ = 0;
  std::unique_ptr<DeviceState> state_;
  StateBlock* recording_ = nullptr;
  Surface* backBuffer_ = nullptr;        // held by the device
  Surface* autoDepthStencil_ = nullptr;  // held by the device; null without one
  Surface* renderTarget_ = nullptr;      // bound: internal reference
  Surface* depthStencil_ = nullptr;      // bound: internal reference
  bool inScene_ = false;
  BackBufferPresenter presenter_;
};

// The runtime's own objects behind the program's interface pointers; null for
// a null pointer or an object of another runtime.
Surface* AsSurface(IDirect3DSurface9* surface);
class TextureStorage;
TextureStorage* AsTexture(IDirect3DBaseTexture9* texture);

}  // namespace d3dsoft
