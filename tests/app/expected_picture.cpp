/*
 * Works out the grey picture the viewer should show for an image file, and reads back the picture
 * it did show. ExpectedPicture loads the file on a throwaway device of the given profile and picks
 * the drawing mode from the texture's format and the device's blend caps. DecodeLevelZero decodes
 * every texel of level 0 and passes each to ExpectedGrey. ExpectedGrey sorts the texel's luminance
 * into one of four levels, and ShownGrey turns that level into the grey for the drawing mode.
 * ReadSnapshot fills the same GreyPicture from a PNG, so the two can be compared pixel by pixel.
 */
#include "expected_picture.h"

#include <png.h>

#include <cmath>
#include <cstdio>

#include "d3d/testing/runtime_testing.h"
#include "image/com_holder.h"
#include "include/texture_from_image_file.h"
#include "pixel/create_pixel_codec.h"

namespace {

// Luminance below 0.25 is level 0, 0.25 up to 0.5 level 1, 0.5 up to 0.75 level 2, and above that
// level 3.
constexpr float Thresholds[3] = {0.25f, 0.5f, 0.75f};
// A luminance within this distance of a threshold may fall either way once
// the runtime has sampled the texel.
constexpr float Undecided = 1e-5f;

// The formats the sprite blends (or alpha-tests) with.
bool SpriteBlends(D3DFORMAT format) {
  // The same thirteen formats as FormatHasAlpha in the sprite renderer.
  switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_A8:
    case D3DFMT_A8R3G3B2:
    case D3DFMT_A8P8:
    case D3DFMT_P8:
    case D3DFMT_A8L8:
    case D3DFMT_A4L4:
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
    case D3DFMT_DXT4:
    case D3DFMT_DXT5:
      return true;
    default:
      return false;
  }
}

struct Screen {
  bool blends;
  bool alphaTest;  // a device without the blend factors tests alpha instead
};

// The grey the screen shows for level index 0 to 3.
int ShownGrey(int level, Screen screen) {
  constexpr int Plain[4] = {0, 85, 170, 255};
  // Each entry is the Plain grey squared over 255 and rounded down: 85·85/255 = 28.3 gives 28, and
  // 170·170/255 = 113.3 gives 113.
  constexpr int Squared[4] = {0, 28, 113, 255};
  if (!screen.blends) return Plain[level];
  if (screen.alphaTest) return level >= 2 ? Plain[level] : 0;
  return Squared[level];
}

int ExpectedGrey(const FloatColor& texel, Screen screen) {
  // Example: pure red gives 0.299, which is level 1, grey 85 when not blended. Mid grey 0.5 sits
  // on a threshold and gives -1 before any counting.
  const float luminance = 0.299f * texel.r + 0.587f * texel.g + 0.114f * texel.b;
  int level = 0;
  for (float threshold : Thresholds) {
    if (std::fabs(luminance - threshold) < Undecided) return -1;
    if (luminance >= threshold) ++level;
  }
  return ShownGrey(level, screen);
}

// Levels are appended, so `expected` should start empty. The lock is released whether or not a
// codec was found.
bool DecodeLevelZero(IDirect3DTexture9* texture, Screen screen, GreyPicture* expected) {
  D3DSURFACE_DESC description = {};
  D3DLOCKED_RECT locked = {};
  if (FAILED(texture->GetLevelDesc(0, &description)) ||
      FAILED(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY))) {
    return false;
  }
  const PixelBounds all = {0, 0, description.Width, description.Height, 0, 1};
  const PixelBox box = {static_cast<BYTE*>(locked.pBits),
                        description.Format,
                        static_cast<UINT>(locked.Pitch),
                        0,
                        all,
                        all,
                        0,
                        0,
                        0,
                        nullptr};
  const std::unique_ptr<PixelCodec> codec = CreatePixelCodec(box);
  if (codec) {
    expected->width = description.Width;
    expected->height = description.Height;
    std::vector<FloatColor> row(description.Width);
    for (UINT y = 0; y < description.Height; ++y) {
      codec->DecodeRow(y, 0, row.data());
      for (const FloatColor& texel : row) expected->levels.push_back(ExpectedGrey(texel, screen));
    }
  }
  texture->UnlockRect(0);
  return codec != nullptr;
}

}  // namespace

bool ExpectedPicture(const std::string& path, const char* profile, GreyPicture* expected) {
  // The profile is in force only for device creation and the load, and is cleared on both the
  // success and the failure path.
  SetDeviceProfileForTesting(profile);
  const ComHolder<IDirect3D9> direct3d(Direct3DCreate9(D3D_SDK_VERSION));
  D3DPRESENT_PARAMETERS present = {};
  present.BackBufferWidth = 1;
  present.BackBufferHeight = 1;
  present.BackBufferFormat = D3DFMT_A8R8G8B8;
  present.BackBufferCount = 1;
  present.SwapEffect = D3DSWAPEFFECT_FLIP;
  present.Windowed = TRUE;
  IDirect3DDevice9* rawDevice = nullptr;
  // The device keeps the window only for presenting, so any handle serves.
  direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, reinterpret_cast<HWND>(0x1234),
                         D3DCREATE_HARDWARE_VERTEXPROCESSING, &present, &rawDevice);
  const ComHolder<IDirect3DDevice9> device(rawDevice);
  D3DCAPS9 caps = {};
  device->GetDeviceCaps(&caps);
  IDirect3DTexture9* rawTexture = nullptr;
  const HRESULT loaded =
      TextureFromImageFile(device.get(), path.c_str(), 0xFFFFFFFE, 0xFFFFFFFE, 1, 0, D3DFMT_UNKNOWN,
                           D3DPOOL_MANAGED, 1, 1, 0xFFFF00FF, nullptr, nullptr, &rawTexture);
  SetDeviceProfileForTesting(nullptr);
  if (FAILED(loaded)) return false;
  const ComHolder<IDirect3DTexture9> texture(rawTexture);
  D3DSURFACE_DESC description = {};
  texture->GetLevelDesc(0, &description);
  // The same factor test as the renderer's canBlend, so an alpha-tested device is expected
  // wherever the renderer would test alpha.
  const bool blendFactors = (caps.SrcBlendCaps & D3DPBLENDCAPS_SRCALPHA) &&
                            (caps.DestBlendCaps & D3DPBLENDCAPS_INVSRCALPHA);
  const Screen screen = {SpriteBlends(description.Format), !blendFactors};
  return DecodeLevelZero(texture.get(), screen, expected);
}

bool ReadSnapshot(const std::string& path, GreyPicture* picture) {
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGBA;
  std::vector<png_byte> rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return false;
  picture->width = image.width;
  picture->height = image.height;
  picture->levels.clear();
  // The PNG is read as four bytes per pixel, so every fourth byte, starting at 0, is red.
  for (std::size_t i = 0; i < rgba.size(); i += 4) picture->levels.push_back(rgba[i]);
  return true;
}
