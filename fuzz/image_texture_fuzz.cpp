// Arbitrary bytes made into textures the way the viewer and lumagrid-info ask
// for them, and with mip levels scaled and generated, on one software device.
#include <cstddef>
#include <cstdint>

#include "d3d/d3d9.h"
#include "fuzz/picture_size_limit.h"
#include "include/texture_from_image_file.h"

namespace {

IDirect3DDevice9* FuzzDevice() {
  static IDirect3DDevice9* device = [] {
    IDirect3DDevice9* created = nullptr;
    IDirect3D9* direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS present = {};
    present.BackBufferWidth = 1;
    present.BackBufferHeight = 1;
    present.BackBufferFormat = D3DFMT_A8R8G8B8;
    present.BackBufferCount = 1;
    present.SwapEffect = D3DSWAPEFFECT_FLIP;
    present.Windowed = TRUE;
    // The device keeps the window only for presenting, and nothing is presented.
    direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, reinterpret_cast<HWND>(0x1234),
                           D3DCREATE_HARDWARE_VERTEXPROCESSING, &present, &created);
    return created;
  }();
  return device;
}

struct Request {
  UINT size;
  UINT levels;
  D3DFORMAT format;
  D3DPOOL pool;
  DWORD filter;
  D3DCOLOR key;
};

// The viewer's request, the tool's, and a scaled request with a mip chain.
constexpr Request Requests[] = {
    {0xFFFFFFFE, 1, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, 1, 0xFFFF00FF},
    {0xFFFFFFFE, 1, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH, 1, 0},
    {64, 0, D3DFMT_UNKNOWN, D3DPOOL_DEFAULT, 0xFFFFFFFF, 0},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  IDirect3DDevice9* device = FuzzDevice();
  if (device == nullptr || size > 0xFFFFFFFF || DeclaresHugePicture(data, size)) return 0;
  // The first byte chooses the request, so every input meets each of them.
  const Request& request = Requests[size == 0 ? 0 : data[0] % 3];
  PALETTEENTRY palette[256];
  IDirect3DTexture9* texture = nullptr;
  if (SUCCEEDED(TextureFromImageBytes(device, data, static_cast<UINT>(size), request.size,
                                      request.size, request.levels, 0, request.format, request.pool,
                                      request.filter, 0xFFFFFFFF, request.key, nullptr, palette,
                                      &texture))) {
    texture->Release();
  }
  return 0;
}
