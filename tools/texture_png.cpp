/*
 * Runs an image file through the texture loader and saves the result as a PNG. WriteTexturePng
 * creates a Direct3D 9 object and a 1x1 windowed HAL device on a hidden window. It then has
 * TextureFromImageFile load the file into a scratch A8R8G8B8 texture. WriteLevelZero locks level 0
 * read-only and hands its rows to WritePngSnapshot. ComHolder releases the Direct3D object, the
 * device and the texture on every return path.
 */
#include "tools/texture_png.h"

#include <cstdio>

#include "d3d/d3d9.h"
#include "image/com_holder.h"
#include "include/texture_from_image_file.h"
#include "platform/png_snapshot.h"
#include "platform/windows.h"

namespace {

// The device needs a window; this one is never shown.
HWND HiddenWindow() {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.lpszClassName = "LumagridInfo";
  RegisterClassA(&windowClass);
  return CreateWindowExA(0, "LumagridInfo", "lumagrid-info", 0, 0, 0, 1, 1, nullptr, nullptr,
                         nullptr, nullptr);
}

HRESULT CreateDevice(IDirect3D9* direct3d, IDirect3DDevice9** device) {
  // Nothing is ever presented, so the back buffer is the smallest possible; the device exists only
  // to create the texture.
  D3DPRESENT_PARAMETERS present = {};
  present.BackBufferWidth = 1;
  present.BackBufferHeight = 1;
  present.BackBufferFormat = D3DFMT_A8R8G8B8;
  present.BackBufferCount = 1;
  present.SwapEffect = D3DSWAPEFFECT_FLIP;
  present.Windowed = TRUE;
  return direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, HiddenWindow(),
                                D3DCREATE_HARDWARE_VERTEXPROCESSING, &present, device);
}

bool WriteLevelZero(IDirect3DTexture9* texture, const char* out) {
  D3DSURFACE_DESC description = {};
  D3DLOCKED_RECT locked = {};
  if (FAILED(texture->GetLevelDesc(0, &description)) ||
      FAILED(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY))) {
    return false;
  }
  // A8R8G8B8 lies in memory as blue, green, red, alpha.
  const bool written =
      WritePngSnapshot(out, static_cast<const BYTE*>(locked.pBits), description.Width,
                       description.Height, static_cast<UINT>(locked.Pitch));
  texture->UnlockRect(0);
  return written;
}

bool Fail(const char* file, const char* what, HRESULT result) {
  std::fprintf(stderr, "lumagrid-info: %s: %s (0x%08X)\n", file, what,
               static_cast<unsigned>(result));
  return false;
}

}  // namespace

bool WriteTexturePng(const char* file, const char* out, D3DCOLOR colorKey) {
  const ComHolder<IDirect3D9> direct3d(Direct3DCreate9(D3D_SDK_VERSION));
  if (!direct3d) return Fail(file, "no Direct3D runtime", E_FAIL);
  IDirect3DDevice9* rawDevice = nullptr;
  HRESULT result = CreateDevice(direct3d.get(), &rawDevice);
  // Success is judged by the device pointer rather than by the result code.
  if (rawDevice == nullptr) return Fail(file, "cannot create a device", result);
  const ComHolder<IDirect3DDevice9> device(rawDevice);
  IDirect3DTexture9* rawTexture = nullptr;
  // A D3DPOOL_SCRATCH texture lives in system memory and can be locked for reading whatever the
  // device supports.
  result = TextureFromImageFile(device.get(), file, 0xFFFFFFFE, 0xFFFFFFFE, 1, 0, D3DFMT_A8R8G8B8,
                                D3DPOOL_SCRATCH, 1, 1, colorKey, nullptr, nullptr, &rawTexture);
  if (FAILED(result)) return Fail(file, "cannot load the image", result);
  const ComHolder<IDirect3DTexture9> texture(rawTexture);
  // Fail receives the output path here, so the message names OUT rather than FILE.
  if (!WriteLevelZero(texture.get(), out)) return Fail(out, "cannot write the PNG", E_FAIL);
  return true;
}
