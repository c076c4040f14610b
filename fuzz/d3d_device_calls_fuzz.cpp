// Drives a software device with calls whose arguments come from the input:
// resource creation, locks with arbitrary rectangles (every locked row is
// written end to end), copies between resources, and bindings. Whatever the
// arguments, the runtime must answer with a result code, never touch memory
// outside its buffers, and free everything at the end.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "d3d/d3d9.h"
#include "d3d/soft/resources/format_layout.h"
#include "d3d/testing/runtime_testing.h"

namespace {

// Hands out input bytes in order and zeros once they run out, so an operation cut short by the end
// of input still gets arguments.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return position_ >= size_; }
  uint8_t Byte() { return position_ < size_ ? data_[position_++] : 0; }
  // Spans -4..35 (byte 2 gives -2, byte 39 gives 35), so a rectangle can start before a surface,
  // end past its size of up to 35, or come out inverted.
  LONG Coordinate() { return static_cast<LONG>(Byte() % 40) - 4; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t position_ = 0;
};

// Indexed by an input byte modulo its size. It mixes block-compressed, packed and palette formats
// with plain ones.
const D3DFORMAT kFormats[] = {D3DFMT_A8R8G8B8,
                              D3DFMT_X8R8G8B8,
                              D3DFMT_R5G6B5,
                              D3DFMT_L8,
                              D3DFMT_R8G8B8,
                              D3DFMT_A16B16G16R16F,
                              D3DFMT_A32B32G32R32F,
                              D3DFMT_DXT1,
                              D3DFMT_DXT5,
                              D3DFMT_YUY2,
                              D3DFMT_UYVY,
                              D3DFMT_P8,
                              static_cast<D3DFORMAT>(12345)};
const D3DPOOL kPools[] = {D3DPOOL_DEFAULT, D3DPOOL_MANAGED, D3DPOOL_SYSTEMMEM, D3DPOOL_SCRATCH};
const DWORD kUsages[] = {0, D3DUSAGE_DYNAMIC, D3DUSAGE_RENDERTARGET, D3DUSAGE_AUTOGENMIPMAP};

// Holds one reference to each object created, all released before the leak check at the end.
struct Session {
  IDirect3DDevice9* device = nullptr;
  std::vector<IDirect3DSurface9*> surfaces;
  std::vector<IDirect3DTexture9*> textures;
};

void CreateTexture(Session& session, Input& input) {
  UINT width = input.Byte() % 36;
  UINT height = input.Byte() % 36;
  UINT levels = input.Byte() % 8;
  D3DFORMAT format = kFormats[input.Byte() % std::size(kFormats)];
  IDirect3DTexture9* texture = nullptr;
  if (SUCCEEDED(session.device->CreateTexture(
          width, height, levels, kUsages[input.Byte() % std::size(kUsages)], format,
          kPools[input.Byte() % std::size(kPools)], &texture, nullptr))) {
    session.textures.push_back(texture);
    IDirect3DSurface9* level = nullptr;
    // A level index up to 7 can name a level the texture lacks; only a level actually returned is
    // recorded.
    if (SUCCEEDED(texture->GetSurfaceLevel(input.Byte() % 8, &level))) {
      session.surfaces.push_back(level);
    }
  }
}

void CreateRenderTarget(Session& session, Input& input) {
  IDirect3DSurface9* surface = nullptr;
  // Width and height are 0..35, and the low bit of one byte is passed as the lockable flag.
  if (SUCCEEDED(session.device->CreateRenderTarget(
          input.Byte() % 36, input.Byte() % 36, kFormats[input.Byte() % std::size(kFormats)],
          D3DMULTISAMPLE_NONE, 0, input.Byte() & 1, &surface, nullptr))) {
    session.surfaces.push_back(surface);
  }
}

RECT ReadRect(Input& input) {
  return {input.Coordinate(), input.Coordinate(), input.Coordinate(), input.Coordinate()};
}

// Writes every byte the lock promises: each row of blocks of the rectangle.
void LockAndWrite(Session& session, Input& input) {
  if (session.surfaces.empty()) return;
  IDirect3DSurface9* surface = session.surfaces[input.Byte() % session.surfaces.size()];
  D3DSURFACE_DESC desc{};
  surface->GetDesc(&desc);
  RECT rect = ReadRect(input);
  // Half the time the whole surface is locked with a null rect, and rect is then set to the full
  // size so one writing loop serves both cases.
  bool whole = input.Byte() & 1;
  D3DLOCKED_RECT locked{};
  // The lock flags are either 0 or 0x10, chosen by one input bit.
  if (FAILED(surface->LockRect(&locked, whole ? nullptr : &rect, input.Byte() & 0x10))) return;
  if (whole) rect = {0, 0, static_cast<LONG>(desc.Width), static_cast<LONG>(desc.Height)};
  d3dsoft::FormatLayout layout = d3dsoft::LayoutOf(desc.Format);
  // Width is rounded up to whole blocks: with blockWidth 4 and blockBytes 8, a rect 5 pixels wide
  // gives 2 blocks, or 16 bytes per row.
  uint64_t rowBytes = (static_cast<uint64_t>(rect.right - rect.left) + layout.blockWidth - 1) /
                      layout.blockWidth * layout.blockBytes;
  uint64_t rows = d3dsoft::RowCountOf(layout, static_cast<uint64_t>(rect.bottom - rect.top));
  for (uint64_t row = 0; row < rows; ++row) {
    // Rows start a Pitch apart and each is filled end to end, so any shortfall in the buffer or
    // pitch the lock returns shows up as a write outside it.
    std::memset(static_cast<BYTE*>(locked.pBits) + row * locked.Pitch, 0xA5, rowBytes);
  }
  surface->UnlockRect();
}

void Copy(Session& session, Input& input) {
  if (session.surfaces.empty()) return;
  // Source and destination may be the same surface.
  IDirect3DSurface9* source = session.surfaces[input.Byte() % session.surfaces.size()];
  IDirect3DSurface9* dest = session.surfaces[input.Byte() % session.surfaces.size()];
  RECT from = ReadRect(input);
  RECT to = ReadRect(input);
  POINT at = {input.Coordinate(), input.Coordinate()};
  // Results are ignored; only crashes, out-of-bounds access and leaks matter here.
  switch (input.Byte() % 4) {
    case 0:
      session.device->StretchRect(source, &from, dest, &to,
                                  static_cast<D3DTEXTUREFILTERTYPE>(input.Byte() % 4));
      break;
    case 1:
      session.device->UpdateSurface(source, &from, dest, &at);
      break;
    case 2:
      session.device->GetRenderTargetData(source, dest);
      break;
    default:
      session.device->StretchRect(source, nullptr, dest, nullptr, D3DTEXF_LINEAR);
      break;
  }
}

void UpdateOrBind(Session& session, Input& input) {
  if (session.textures.empty()) return;
  IDirect3DTexture9* source = session.textures[input.Byte() % session.textures.size()];
  IDirect3DTexture9* dest = session.textures[input.Byte() % session.textures.size()];
  if (input.Byte() & 1) {
    session.device->UpdateTexture(source, dest);
  } else {
    session.device->SetTexture(input.Byte() % 20, dest);
  }
}

void Run(Session& session, Input& input) {
  while (!input.empty()) {
    // Cases 2 and 3 both lock, so locking and writing is picked twice as often as each other
    // operation.
    switch (input.Byte() % 6) {
      case 0:
        CreateTexture(session, input);
        break;
      case 1:
        CreateRenderTarget(session, input);
        break;
      case 2:
      case 3:
        LockAndWrite(session, input);
        break;
      case 4:
        Copy(session, input);
        break;
      default:
        UpdateOrBind(session, input);
        break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  IDirect3D9* direct3d = Direct3DCreate9(D3D_SDK_VERSION);
  D3DPRESENT_PARAMETERS present{};
  present.BackBufferWidth = 16;
  present.BackBufferHeight = 16;
  present.BackBufferFormat = D3DFMT_A8R8G8B8;
  present.SwapEffect = D3DSWAPEFFECT_DISCARD;
  present.Windowed = TRUE;
  Session session;
  direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, reinterpret_cast<HWND>(1),
                         D3DCREATE_HARDWARE_VERTEXPROCESSING, &present, &session.device);
  Input input(data, size);
  Run(session, input);
  // Each stored pointer carries one reference from a successful creation or GetSurfaceLevel call
  // and is released here exactly once.
  for (IDirect3DSurface9* surface : session.surfaces) surface->Release();
  for (IDirect3DTexture9* texture : session.textures) texture->Release();
  // A nonzero Release result means something still holds the device or runtime, and
  // LiveRuntimeObjectCount also catches resources that outlived them.
  if (session.device->Release() != 0 || direct3d->Release() != 0 || LiveRuntimeObjectCount() != 0) {
    std::abort();  // something is leaked or released too often
  }
  return 0;
}
