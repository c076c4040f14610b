// The Direct3D 9 interfaces: abstract classes with the platform's method names,
// argument lists and interface identifiers. Every returned object carries one
// reference owned by the caller.
#pragma once

#include "d3d/d3d9_caps.h"
#include "d3d/d3d9_states.h"
#include "d3d/d3d9_types.h"

// These declarations let the interfaces name each other before they are defined: resources return
// their device, and the device creates, takes and returns those resources.
struct IDirect3D9;
struct IDirect3DDevice9;
struct IDirect3DResource9;
struct IDirect3DBaseTexture9;
struct IDirect3DTexture9;
struct IDirect3DCubeTexture9;
struct IDirect3DVolumeTexture9;
struct IDirect3DSurface9;
struct IDirect3DVolume9;
struct IDirect3DStateBlock9;
struct IDirect3DPixelShader9;
struct IDirect3DVertexShader9;
struct IDirect3DVertexBuffer9;

// {81BDCBCA-64D4-426D-AE8D-AD0147F4275C}
inline constexpr IID IID_IDirect3D9 = {
    0x81BDCBCA, 0x64D4, 0x426D, {0xAE, 0x8D, 0xAD, 0x01, 0x47, 0xF4, 0x27, 0x5C}};
// {D0223B96-BF7A-43FD-92BD-A43B0D82B9EB}
inline constexpr IID IID_IDirect3DDevice9 = {
    0xD0223B96, 0xBF7A, 0x43FD, {0x92, 0xBD, 0xA4, 0x3B, 0x0D, 0x82, 0xB9, 0xEB}};
// {05EEC05D-8F7D-4362-B999-D1BAF357C704}
inline constexpr IID IID_IDirect3DResource9 = {
    0x05EEC05D, 0x8F7D, 0x4362, {0xB9, 0x99, 0xD1, 0xBA, 0xF3, 0x57, 0xC7, 0x04}};
// {580CA87E-1D3C-4D54-991D-B7D3E3C298CE}
inline constexpr IID IID_IDirect3DBaseTexture9 = {
    0x580CA87E, 0x1D3C, 0x4D54, {0x99, 0x1D, 0xB7, 0xD3, 0xE3, 0xC2, 0x98, 0xCE}};
// {85C31227-3DE5-4F00-9B3A-F11AC38C18B5}
inline constexpr IID IID_IDirect3DTexture9 = {
    0x85C31227, 0x3DE5, 0x4F00, {0x9B, 0x3A, 0xF1, 0x1A, 0xC3, 0x8C, 0x18, 0xB5}};
// {FFF32F81-D953-473A-9223-93D652ABA93F}
inline constexpr IID IID_IDirect3DCubeTexture9 = {
    0xFFF32F81, 0xD953, 0x473A, {0x92, 0x23, 0x93, 0xD6, 0x52, 0xAB, 0xA9, 0x3F}};
// {2518526C-E789-4111-A7B9-47EF328D13E6}
inline constexpr IID IID_IDirect3DVolumeTexture9 = {
    0x2518526C, 0xE789, 0x4111, {0xA7, 0xB9, 0x47, 0xEF, 0x32, 0x8D, 0x13, 0xE6}};
// {0CFBAF3A-9FF6-429A-99B3-A2796AF8B89B}
inline constexpr IID IID_IDirect3DSurface9 = {
    0x0CFBAF3A, 0x9FF6, 0x429A, {0x99, 0xB3, 0xA2, 0x79, 0x6A, 0xF8, 0xB8, 0x9B}};
// {24F416E6-1F67-4AA7-B88E-D33F6F3128A1}
inline constexpr IID IID_IDirect3DVolume9 = {
    0x24F416E6, 0x1F67, 0x4AA7, {0xB8, 0x8E, 0xD3, 0x3F, 0x6F, 0x31, 0x28, 0xA1}};
// {B07C4FE5-310D-4BA8-A23C-4F0F206F218B}
inline constexpr IID IID_IDirect3DStateBlock9 = {
    0xB07C4FE5, 0x310D, 0x4BA8, {0xA2, 0x3C, 0x4F, 0x0F, 0x20, 0x6F, 0x21, 0x8B}};
// {6D3BDBDC-5B02-4415-B852-CE5E8BCCB289}
inline constexpr IID IID_IDirect3DPixelShader9 = {
    0x6D3BDBDC, 0x5B02, 0x4415, {0xB8, 0x52, 0xCE, 0x5E, 0x8B, 0xCC, 0xB2, 0x89}};
// {EFC5557E-6265-4613-8A94-43857889EB36}
inline constexpr IID IID_IDirect3DVertexShader9 = {
    0xEFC5557E, 0x6265, 0x4613, {0x8A, 0x94, 0x43, 0x85, 0x78, 0x89, 0xEB, 0x36}};
// {B64BB1B5-FD70-4DF6-BF91-19D0A12455E3}
inline constexpr IID IID_IDirect3DVertexBuffer9 = {
    0xB64BB1B5, 0xFD70, 0x4DF6, {0xBF, 0x91, 0x19, 0xD0, 0xA1, 0x24, 0x55, 0xE3}};

// The Check methods answer through the HRESULT alone: D3D_OK when the adapter supports the
// combination, an error such as D3DERR_NOTAVAILABLE when it does not.
struct IDirect3D9 : IUnknown {
  // Adapter indices passed to the other methods run from 0 to this count minus one.
  virtual UINT STDMETHODCALLTYPE GetAdapterCount() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) = 0;
  virtual HRESULT STDMETHODCALLTYPE CheckDeviceType(UINT adapter, D3DDEVTYPE deviceType,
                                                    D3DFORMAT adapterFormat,
                                                    D3DFORMAT backBufferFormat, BOOL windowed) = 0;
  // Tests checkFormat as a resourceType created with the given usage bits while the display runs
  // in adapterFormat.
  virtual HRESULT STDMETHODCALLTYPE CheckDeviceFormat(UINT adapter, D3DDEVTYPE deviceType,
                                                      D3DFORMAT adapterFormat, DWORD usage,
                                                      D3DRESOURCETYPE resourceType,
                                                      D3DFORMAT checkFormat) = 0;
  // Asks whether a depth-stencil format can be used together with a render target format. Each
  // format is usually checked on its own with CheckDeviceFormat first.
  virtual HRESULT STDMETHODCALLTYPE CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE deviceType,
                                                           D3DFORMAT adapterFormat,
                                                           D3DFORMAT renderTargetFormat,
                                                           D3DFORMAT depthStencilFormat) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDeviceCaps(UINT adapter, D3DDEVTYPE deviceType,
                                                  D3DCAPS9* caps) = 0;
  // presentationParameters is read and may be written: in windowed mode a zero back buffer width
  // or height is filled in from the window's client area.
  virtual HRESULT STDMETHODCALLTYPE CreateDevice(UINT adapter, D3DDEVTYPE deviceType,
                                                 HWND focusWindow, DWORD behaviorFlags,
                                                 D3DPRESENT_PARAMETERS* presentationParameters,
                                                 IDirect3DDevice9** returnedDevice) = 0;

 protected:
  // The destructor is protected and not virtual, so code holding an interface pointer cannot
  // delete the object. Lifetime ends only through the IUnknown Release calls, and the implementing
  // class does the destruction.
  ~IDirect3D9() = default;
};

// This is the shared base of textures, surfaces and vertex buffers. Priority and PreLoad matter
// for resources in the managed pool.
struct IDirect3DResource9 : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9** device) = 0;
  // Returns the previous priority. The resource manager keeps higher-priority managed resources in
  // video memory longer when it has to evict.
  virtual DWORD STDMETHODCALLTYPE SetPriority(DWORD priority) = 0;
  virtual DWORD STDMETHODCALLTYPE GetPriority() = 0;
  virtual void STDMETHODCALLTYPE PreLoad() = 0;
  // Lets a caller that holds only the base pointer find out which derived interface to ask
  // QueryInterface for.
  virtual D3DRESOURCETYPE STDMETHODCALLTYPE GetType() = 0;

 protected:
  ~IDirect3DResource9() = default;
};

struct IDirect3DBaseTexture9 : IDirect3DResource9 {
  // Sets the most detailed mip level a managed texture uses and returns the previous value. Level
  // 0 is the full-size level.
  virtual DWORD STDMETHODCALLTYPE SetLOD(DWORD lodNew) = 0;
  virtual DWORD STDMETHODCALLTYPE GetLOD() = 0;
  // For a texture that generates its mip levels automatically, this reports 1.
  virtual DWORD STDMETHODCALLTYPE GetLevelCount() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetAutoGenFilterType(D3DTEXTUREFILTERTYPE filterType) = 0;
  virtual D3DTEXTUREFILTERTYPE STDMETHODCALLTYPE GetAutoGenFilterType() = 0;
  // Rebuilds the lower levels from the top level with the filter set by SetAutoGenFilterType. It
  // applies to textures created with the automatic mip-generation usage.
  virtual void STDMETHODCALLTYPE GenerateMipSubLevels() = 0;

 protected:
  ~IDirect3DBaseTexture9() = default;
};

// Levels count from 0, the largest. Each level halves the size, rounded down, but never below 1:
// for a 100 x 40 texture, level 2 is 25 x 10.
struct IDirect3DTexture9 : IDirect3DBaseTexture9 {
  virtual HRESULT STDMETHODCALLTYPE GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) = 0;
  // A null rect locks the whole level. lockedRect receives the data pointer and the pitch in bytes
  // per row, or per row of 4 x 4 blocks for DXT formats. Each successful lock must be matched by
  // UnlockRect on the same level before the texture is drawn with.
  virtual HRESULT STDMETHODCALLTYPE LockRect(UINT level, D3DLOCKED_RECT* lockedRect,
                                             const RECT* rect, DWORD flags) = 0;
  virtual HRESULT STDMETHODCALLTYPE UnlockRect(UINT level) = 0;
  // Marks a region that the next UpdateTexture will copy. A null rect marks the whole texture.
  virtual HRESULT STDMETHODCALLTYPE AddDirtyRect(const RECT* dirtyRect) = 0;

 protected:
  ~IDirect3DTexture9() = default;
};

// Works like the 2D texture but each call also names one of the six square faces. All six faces
// share the edge length and the level count.
struct IDirect3DCubeTexture9 : IDirect3DBaseTexture9 {
  virtual HRESULT STDMETHODCALLTYPE GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetCubeMapSurface(D3DCUBEMAP_FACES faceType, UINT level,
                                                      IDirect3DSurface9** cubeMapSurface) = 0;
  virtual HRESULT STDMETHODCALLTYPE LockRect(D3DCUBEMAP_FACES faceType, UINT level,
                                             D3DLOCKED_RECT* lockedRect, const RECT* rect,
                                             DWORD flags) = 0;
  virtual HRESULT STDMETHODCALLTYPE UnlockRect(D3DCUBEMAP_FACES faceType, UINT level) = 0;
  virtual HRESULT STDMETHODCALLTYPE AddDirtyRect(D3DCUBEMAP_FACES faceType,
                                                 const RECT* dirtyRect) = 0;

 protected:
  ~IDirect3DCubeTexture9() = default;
};

struct IDirect3DVolumeTexture9 : IDirect3DBaseTexture9 {
  virtual HRESULT STDMETHODCALLTYPE GetLevelDesc(UINT level, D3DVOLUME_DESC* desc) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetVolumeLevel(UINT level, IDirect3DVolume9** volume) = 0;
  // A null box locks the whole level. lockedVolume receives the row pitch and the slice pitch,
  // both in bytes.
  virtual HRESULT STDMETHODCALLTYPE LockBox(UINT level, D3DLOCKED_BOX* lockedVolume,
                                            const D3DBOX* box, DWORD flags) = 0;
  virtual HRESULT STDMETHODCALLTYPE UnlockBox(UINT level) = 0;
  virtual HRESULT STDMETHODCALLTYPE AddDirtyBox(const D3DBOX* dirtyBox) = 0;

 protected:
  ~IDirect3DVolumeTexture9() = default;
};

struct IDirect3DSurface9 : IDirect3DResource9 {
  // The texture (or, for a stand-alone surface, the device) the surface
  // belongs to, as the interface asked for.
  virtual HRESULT STDMETHODCALLTYPE GetContainer(REFIID riid, void** container) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDesc(D3DSURFACE_DESC* desc) = 0;
  // A null rect locks the whole surface. Each successful lock is matched by one UnlockRect.
  virtual HRESULT STDMETHODCALLTYPE LockRect(D3DLOCKED_RECT* lockedRect, const RECT* rect,
                                             DWORD flags) = 0;
  virtual HRESULT STDMETHODCALLTYPE UnlockRect() = 0;

 protected:
  ~IDirect3DSurface9() = default;
};

// A volume is not a resource on this platform: it has its own GetDevice.
struct IDirect3DVolume9 : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9** device) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetContainer(REFIID riid, void** container) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDesc(D3DVOLUME_DESC* desc) = 0;
  virtual HRESULT STDMETHODCALLTYPE LockBox(D3DLOCKED_BOX* lockedVolume, const D3DBOX* box,
                                            DWORD flags) = 0;
  virtual HRESULT STDMETHODCALLTYPE UnlockBox() = 0;

 protected:
  ~IDirect3DVolume9() = default;
};

// For a vertex buffer, Format is D3DFMT_VERTEXDATA, Type is the vertex-buffer resource type and
// Size is in bytes. FVF is 0 when the buffer was created without a flexible vertex format.
struct D3DVERTEXBUFFER_DESC {
  D3DFORMAT Format;
  D3DRESOURCETYPE Type;
  DWORD Usage;
  D3DPOOL Pool;
  UINT Size;
  DWORD FVF;
};

struct IDirect3DVertexBuffer9 : IDirect3DResource9 {
  // The offset and size are in bytes, and a size of 0 locks from the offset to the end of the
  // buffer. data points at offsetToLock, so locking at offset 96 with 32-byte vertices starts at
  // vertex 3.
  virtual HRESULT STDMETHODCALLTYPE Lock(UINT offsetToLock, UINT sizeToLock, void** data,
                                         DWORD flags) = 0;
  virtual HRESULT STDMETHODCALLTYPE Unlock() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDesc(D3DVERTEXBUFFER_DESC* desc) = 0;

 protected:
  ~IDirect3DVertexBuffer9() = default;
};

// The device's EndStateBlock returns a block holding the Set calls made since BeginStateBlock.
struct IDirect3DStateBlock9 : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9** device) = 0;
  // Takes the device's current values of the states the block holds.
  virtual HRESULT STDMETHODCALLTYPE Capture() = 0;
  // Sets the states the block holds on the device.
  virtual HRESULT STDMETHODCALLTYPE Apply() = 0;

 protected:
  ~IDirect3DStateBlock9() = default;
};

struct IDirect3DPixelShader9 : IUnknown {
  // GetFunction is usually called twice: first with null data to learn the size, then with a
  // buffer of that size.
  virtual HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9** device) = 0;
  // Copies the token stream into data (when not null) and its size in bytes
  // into sizeOfData.
  virtual HRESULT STDMETHODCALLTYPE GetFunction(void* data, UINT* sizeOfData) = 0;

 protected:
  ~IDirect3DPixelShader9() = default;
};

struct IDirect3DVertexShader9 : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9** device) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetFunction(void* data, UINT* sizeOfData) = 0;

 protected:
  ~IDirect3DVertexShader9() = default;
};

// Each CreateDevice call makes one device. The Set methods change its current state and the Get
// methods read that state back.
struct IDirect3DDevice9 : IUnknown {
  // Device and adapter queries.
  virtual HRESULT STDMETHODCALLTYPE TestCooperativeLevel() = 0;
  // This is an estimate in bytes, not an exact count of free memory.
  virtual UINT STDMETHODCALLTYPE GetAvailableTextureMem() = 0;
  // Drops the video-memory copies of managed resources. They are loaded again the next time they
  // are used.
  virtual HRESULT STDMETHODCALLTYPE EvictManagedResources() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDirect3D(IDirect3D9** direct3d) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDeviceCaps(D3DCAPS9* caps) = 0;
  // Swap chain 0 is the implicit one created with the device.
  virtual HRESULT STDMETHODCALLTYPE GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) = 0;
  // Shows the back buffer after EndScene. Null rects present the whole back buffer, and a null
  // window override uses the device's window.
  virtual HRESULT STDMETHODCALLTYPE Present(const RECT* sourceRect, const RECT* destRect,
                                            HWND destWindowOverride,
                                            const RGNDATA* dirtyRegion) = 0;
  // Back buffer 0 is the next one to be presented. type takes the mono value.
  virtual HRESULT STDMETHODCALLTYPE GetBackBuffer(UINT swapChain, UINT backBuffer,
                                                  D3DBACKBUFFER_TYPE type,
                                                  IDirect3DSurface9** surface) = 0;

  // Resources.
  virtual HRESULT STDMETHODCALLTYPE CreateTexture(UINT width, UINT height, UINT levels, DWORD usage,
                                                  D3DFORMAT format, D3DPOOL pool,
                                                  IDirect3DTexture9** texture,
                                                  HANDLE* sharedHandle) = 0;
  // levels 0 asks for the whole chain down to 1 x 1 x 1: a 32 x 16 x 4 volume gets 6 levels (32,
  // 16, 8, 4, 2, 1 across).
  virtual HRESULT STDMETHODCALLTYPE CreateVolumeTexture(UINT width, UINT height, UINT depth,
                                                        UINT levels, DWORD usage, D3DFORMAT format,
                                                        D3DPOOL pool,
                                                        IDirect3DVolumeTexture9** volumeTexture,
                                                        HANDLE* sharedHandle) = 0;
  // edgeLength is the side of each of the six square faces. levels 0 gives the full chain, for
  // example 7 levels for an edge of 64.
  virtual HRESULT STDMETHODCALLTYPE CreateCubeTexture(UINT edgeLength, UINT levels, DWORD usage,
                                                      D3DFORMAT format, D3DPOOL pool,
                                                      IDirect3DCubeTexture9** cubeTexture,
                                                      HANDLE* sharedHandle) = 0;
  // Only a render target created with lockable TRUE accepts LockRect. A multisampled target cannot
  // be lockable.
  virtual HRESULT STDMETHODCALLTYPE CreateRenderTarget(UINT width, UINT height, D3DFORMAT format,
                                                       D3DMULTISAMPLE_TYPE multiSample,
                                                       DWORD multisampleQuality, BOOL lockable,
                                                       IDirect3DSurface9** surface,
                                                       HANDLE* sharedHandle) = 0;
  // With discard TRUE the contents may be dropped after Present or after another depth-stencil
  // surface is set.
  virtual HRESULT STDMETHODCALLTYPE
  CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                            D3DMULTISAMPLE_TYPE multiSample, DWORD multisampleQuality, BOOL discard,
                            IDirect3DSurface9** surface, HANDLE* sharedHandle) = 0;
  // Copies from a system-memory surface to a default-pool surface of the same format, without
  // scaling. A null sourceRect copies the whole surface, and a null destPoint places it at (0, 0).
  virtual HRESULT STDMETHODCALLTYPE UpdateSurface(IDirect3DSurface9* sourceSurface,
                                                  const RECT* sourceRect,
                                                  IDirect3DSurface9* destinationSurface,
                                                  const POINT* destPoint) = 0;
  // Copies only the regions marked dirty from a system-memory texture to a default-pool texture of
  // the same type.
  virtual HRESULT STDMETHODCALLTYPE UpdateTexture(IDirect3DBaseTexture9* sourceTexture,
                                                  IDirect3DBaseTexture9* destinationTexture) = 0;
  // Reads a render target back into a system-memory surface of the same size and format. This is
  // how the contents of a target that cannot be locked reach the CPU.
  virtual HRESULT STDMETHODCALLTYPE GetRenderTargetData(IDirect3DSurface9* renderTarget,
                                                        IDirect3DSurface9* destSurface) = 0;
  // Copies between default-pool surfaces and scales when the two rects differ in size, using
  // filter. Null rects mean whole surfaces.
  virtual HRESULT STDMETHODCALLTYPE StretchRect(IDirect3DSurface9* sourceSurface,
                                                const RECT* sourceRect,
                                                IDirect3DSurface9* destSurface,
                                                const RECT* destRect,
                                                D3DTEXTUREFILTERTYPE filter) = 0;
  // Makes a surface that is not a texture. It can serve as the source or destination of the copy
  // methods and, in system memory, can be locked.
  virtual HRESULT STDMETHODCALLTYPE CreateOffscreenPlainSurface(UINT width, UINT height,
                                                                D3DFORMAT format, D3DPOOL pool,
                                                                IDirect3DSurface9** surface,
                                                                HANDLE* sharedHandle) = 0;
  // Index 0 cannot be null. Setting target 0 also resets the viewport to cover the whole new
  // target.
  virtual HRESULT STDMETHODCALLTYPE SetRenderTarget(DWORD renderTargetIndex,
                                                    IDirect3DSurface9* renderTarget) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetRenderTarget(DWORD renderTargetIndex,
                                                    IDirect3DSurface9** renderTarget) = 0;
  // Null removes the depth-stencil surface. A surface that is set must be at least as large as the
  // render target.
  virtual HRESULT STDMETHODCALLTYPE SetDepthStencilSurface(IDirect3DSurface9* newZStencil) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDepthStencilSurface(IDirect3DSurface9** zStencil) = 0;

  // Drawing.
  virtual HRESULT STDMETHODCALLTYPE BeginScene() = 0;
  // Each BeginScene is closed by EndScene before the next BeginScene and before Present.
  virtual HRESULT STDMETHODCALLTYPE EndScene() = 0;
  // With count 0 and null rects, the whole viewport is cleared. Otherwise count D3DRECTs are read,
  // for example 2 rects for count 2. flags choose which of target, depth and stencil are cleared,
  // and z lies in 0 to 1.
  virtual HRESULT STDMETHODCALLTYPE Clear(DWORD count, const D3DRECT* rects, DWORD flags,
                                          D3DCOLOR color, float z, DWORD stencil) = 0;

  // Fixed-function state.
  virtual HRESULT STDMETHODCALLTYPE SetTransform(D3DTRANSFORMSTATETYPE state,
                                                 const D3DMATRIX* matrix) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetTransform(D3DTRANSFORMSTATETYPE state,
                                                 D3DMATRIX* matrix) = 0;
  // X, Y, Width and Height are in pixels of the render target. MinZ and MaxZ map depth within 0 to
  // 1.
  virtual HRESULT STDMETHODCALLTYPE SetViewport(const D3DVIEWPORT9* viewport) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetViewport(D3DVIEWPORT9* viewport) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) = 0;
  // The Set calls made until EndStateBlock are gathered into the block that EndStateBlock returns.
  virtual HRESULT STDMETHODCALLTYPE BeginStateBlock() = 0;
  virtual HRESULT STDMETHODCALLTYPE EndStateBlock(IDirect3DStateBlock9** stateBlock) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) = 0;
  // stage picks the texture slot, and null unbinds it. While a texture is bound, the device holds
  // a reference to it.
  virtual HRESULT STDMETHODCALLTYPE SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type,
                                                         DWORD* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type,
                                                         DWORD value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type,
                                                    DWORD* value) = 0;
  // Filtering and addressing are per sampler here, apart from the texture stage states.
  virtual HRESULT STDMETHODCALLTYPE SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type,
                                                    DWORD value) = 0;
  // A segments value below 1.0 turns N-patch tessellation off.
  virtual HRESULT STDMETHODCALLTYPE SetNPatchMode(float segments) = 0;
  virtual float STDMETHODCALLTYPE GetNPatchMode() = 0;

  // Drawing from memory.
  virtual HRESULT STDMETHODCALLTYPE DrawPrimitiveUP(D3DPRIMITIVETYPE primitiveType,
                                                    UINT primitiveCount,
                                                    const void* vertexStreamZeroData,
                                                    UINT vertexStreamZeroStride) = 0;

  // Vertex input and shaders.
  virtual HRESULT STDMETHODCALLTYPE SetFVF(DWORD fvf) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetFVF(DWORD* fvf) = 0;
  // Null returns to fixed-function vertex processing, which reads its input through the FVF.
  virtual HRESULT STDMETHODCALLTYPE SetVertexShader(IDirect3DVertexShader9* shader) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetVertexShader(IDirect3DVertexShader9** shader) = 0;
  // Vertex n of the stream is read at offsetInBytes + n * stride: with offset 0 and stride 32,
  // vertex 3 starts at byte 96.
  virtual HRESULT STDMETHODCALLTYPE SetStreamSource(UINT streamNumber,
                                                    IDirect3DVertexBuffer9* streamData,
                                                    UINT offsetInBytes, UINT stride) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetStreamSource(UINT streamNumber,
                                                    IDirect3DVertexBuffer9** streamData,
                                                    UINT* offsetInBytes, UINT* stride) = 0;
  // function is a shader token stream that ends with the end token. The shader is checked when it
  // is created.
  virtual HRESULT STDMETHODCALLTYPE CreatePixelShader(const DWORD* function,
                                                      IDirect3DPixelShader9** shader) = 0;
  // Null returns to the fixed-function pixel pipeline, which is driven by the texture stage
  // states.
  virtual HRESULT STDMETHODCALLTYPE SetPixelShader(IDirect3DPixelShader9* shader) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetPixelShader(IDirect3DPixelShader9** shader) = 0;
  // The count is in four-float registers: startRegister 2 with count 3 writes c2 to c4 from 12
  // floats.
  virtual HRESULT STDMETHODCALLTYPE SetPixelShaderConstantF(UINT startRegister,
                                                            const float* constantData,
                                                            UINT vector4fCount) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetPixelShaderConstantF(UINT startRegister, float* constantData,
                                                            UINT vector4fCount) = 0;

 protected:
  ~IDirect3DDevice9() = default;
};
