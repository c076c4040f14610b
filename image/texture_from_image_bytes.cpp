// A texture made from the bytes of an image file: read the image, decide the
// texture's size, levels and format, create it, fill its levels, make the
// missing ones, and hand it over.
#include <cstring>
#include <new>

#include "image/com_holder.h"
#include "image/fill_palette.h"
#include "image/load_image_record.h"
#include "image/pixel_allocation.h"
#include "image/texture_from_image_record.h"
#include "image/texture_shape.h"
#include "include/texture_from_image_file.h"
#include "pixel/filter_word.h"
#include "pixel/fit_texture_request.h"
#include "pixel/generate_mip_levels.h"
#include "pixel/surface_fill.h"

namespace {

// What a mip filter of kDefaultFilter becomes.
constexpr FilterWord DefaultMipFilter = ScaleBox;
// The kind of scaling, as the loader reads a filter word.
constexpr DWORD KindByte = 0xFF;
// Usage bits that only describe how a texture is loaded, never passed to the
// runtime.
constexpr DWORD LoaderOnlyUsageBits = 0x1F8000;

struct FillSettings {
  PALETTEENTRY* destPalette;
  const FillPalette* srcPalette;
  FilterWord filter;
  D3DCOLOR colorKey;
};

UINT LevelCountOf(const ImageRecord& record) {
  UINT levels = 1;
  for (const ImageRecord* level = record.nextLevel; level != nullptr; level = level->nextLevel) {
    ++levels;
  }
  return levels;
}

// The point and box mip filters make each level from the one above; with
// them, and when the fill does not scale, the missing levels are generated
// rather than each filled from the image's smallest level.
bool GeneratesMissingLevels(FilterWord filter, FilterWord mipFilter) {
  const DWORD mipKind = mipFilter & KindByte;
  return (filter & KindByte) == ScaleNone || mipKind == ScalePoint || mipKind == ScaleBox;
}

HRESULT FillLevel(IDirect3DTexture9* texture, UINT level, const ImageRecord& image,
                  const FillSettings& settings) {
  IDirect3DSurface9* rawSurface = nullptr;
  const HRESULT got = texture->GetSurfaceLevel(level, &rawSurface);
  if (FAILED(got)) return got;
  const ComHolder<IDirect3DSurface9> surface(rawSurface);
  const RECT source = {static_cast<LONG>(image.region.Left), static_cast<LONG>(image.region.Top),
                       static_cast<LONG>(image.region.Right),
                       static_cast<LONG>(image.region.Bottom)};
  return FillSurfaceFromMemory(surface.get(), settings.destPalette, nullptr, image.pixels,
                               image.format, image.rowPitch, settings.srcPalette->data(), &source,
                               settings.filter, settings.colorKey);
}

// Fills the levels the image has; the levels below either come from the
// image's smallest level through the fill filter, or are left to the caller
// to generate (returned in `generateFrom`, else 0xFFFFFFFF).
HRESULT FillLevels(IDirect3DTexture9* texture, const ImageRecord& image, bool generate,
                   const FillSettings& settings, UINT* generateFrom) {
  const UINT textureLevels = texture->GetLevelCount();
  const UINT imageLevels = LevelCountOf(image);
  *generateFrom = 0xFFFFFFFF;
  const ImageRecord* record = &image;
  const ImageRecord* smallest = &image;
  UINT level = 0;
  for (; level < textureLevels && level < imageLevels; ++level, record = record->nextLevel) {
    const HRESULT filled = FillLevel(texture, level, *record, settings);
    if (FAILED(filled)) return filled;
    smallest = record;
  }
  if (level == textureLevels) return S_OK;
  if (generate) {
    *generateFrom = imageLevels - 1;
    return S_OK;
  }
  for (; level < textureLevels; ++level) {
    const HRESULT filled = FillLevel(texture, level, *smallest, settings);
    if (FAILED(filled)) return filled;
  }
  return S_OK;
}

struct TextureRequest {
  UINT width;
  UINT height;
  UINT levels;
  DWORD usage;
  D3DFORMAT format;
  D3DPOOL pool;
};

HRESULT CreateFilledTexture(IDirect3DDevice9* device, TextureRequest request,
                            const ImageRecord& image, bool generate, FilterWord mipFilter,
                            const FillSettings& settings, IDirect3DTexture9** result) {
  UINT depth = 1;
  const HRESULT fitted =
      FitTextureRequest(device, &request.width, &request.height, &depth, &request.levels,
                        request.usage, &request.format, request.pool, D3DRTYPE_TEXTURE);
  if (FAILED(fitted)) return fitted;
  IDirect3DTexture9* rawTexture = nullptr;
  HRESULT step = device->CreateTexture(request.width, request.height, request.levels,
                                       request.usage & ~LoaderOnlyUsageBits, request.format,
                                       request.pool, &rawTexture, nullptr);
  if (FAILED(step)) return step;
  ComHolder<IDirect3DTexture9> texture(rawTexture);
  // A default-pool texture that is not dynamic cannot be locked: it is filled
  // through a copy in system memory.
  ComHolder<IDirect3DTexture9> staging;
  if (request.pool == D3DPOOL_DEFAULT && !(request.usage & D3DUSAGE_DYNAMIC)) {
    IDirect3DTexture9* rawStaging = nullptr;
    step = device->CreateTexture(request.width, request.height, request.levels, 0, request.format,
                                 D3DPOOL_SYSTEMMEM, &rawStaging, nullptr);
    if (FAILED(step)) return step;
    staging.reset(rawStaging);
  }
  IDirect3DTexture9* filled = staging ? staging.get() : texture.get();
  UINT generateFrom = 0;
  step = FillLevels(filled, image, generate, settings, &generateFrom);
  if (SUCCEEDED(step) && generateFrom != 0xFFFFFFFF) {
    step = GenerateMipLevels(filled, settings.srcPalette->data(), generateFrom, mipFilter);
  }
  if (SUCCEEDED(step) && staging) step = device->UpdateTexture(staging.get(), texture.get());
  if (FAILED(step)) return step;
  *result = texture.release();
  return S_OK;
}

HRESULT TextureFromRecord(IDirect3DDevice9* device, ImageRecord& image, TextureRequest request,
                          FilterWord filter, FilterWord mipFilter, D3DCOLOR colorKey,
                          PALETTEENTRY* palette, IDirect3DTexture9** texture) {
  request.width = RequestedSide(request.width, image.width);
  request.height = RequestedSide(request.height, image.height);
  if (filter == kDefaultFilter) filter = kDefaultFillFilter;
  if (mipFilter == kDefaultFilter) mipFilter = DefaultMipFilter;
  const FillPalette localPalette = BuildFillPalette(image.palette, colorKey);
  if (image.palette != nullptr) {
    colorKey = 0;  // applied to the palette
    if (request.format != D3DFMT_P8 && image.format == D3DFMT_P8) {
      image.format = FormatOfPaletteImage(localPalette);
    }
  }
  if (request.format == D3DFMT_UNKNOWN) {
    request.format = FormatForImage(image.format, colorKey, request.usage, request.pool);
  }
  if (palette != nullptr) std::memcpy(palette, localPalette.data(), sizeof(localPalette));
  const bool keepsPalette = palette != nullptr && image.palette != nullptr;
  request.format = WithoutUnkeptPalette(request.format, keepsPalette, localPalette);
  const FillSettings settings = {palette, &localPalette, filter, colorKey};
  return CreateFilledTexture(device, request, image, GeneratesMissingLevels(filter, mipFilter),
                             mipFilter, settings, texture);
}

// The palette decision changes the record's format while a texture is made;
// the record is put back as decoded, for a later load that reuses it.
class FormatKeeper {
 public:
  explicit FormatKeeper(ImageRecord& image) : image_(image), format_(image.format) {}
  ~FormatKeeper() { image_.format = format_; }
  FormatKeeper(const FormatKeeper&) = delete;
  FormatKeeper& operator=(const FormatKeeper&) = delete;

 private:
  ImageRecord& image_;
  D3DFORMAT format_;
};

}  // namespace

HRESULT TextureFromImageRecord(IDirect3DDevice9* device, ImageRecord& image, UINT width,
                               UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                               D3DPOOL pool, DWORD filter, DWORD mipFilter, DWORD colorKey,
                               PALETTEENTRY* palette, IDirect3DTexture9** texture) {
  try {
    const FormatKeeper keeper(image);
    const TextureRequest request = {width, height, levels, usage, format, pool};
    return TextureFromRecord(device, image, request, filter, mipFilter, colorKey, palette, texture);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

HRESULT TextureFromImageBytes(IDirect3DDevice9* device, LPCVOID bytes, UINT byteCount, UINT width,
                              UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              DWORD filter, DWORD mipFilter, DWORD colorKey, ImageInfo* info,
                              PALETTEENTRY* palette, IDirect3DTexture9** texture) {
  if (device == nullptr || bytes == nullptr || byteCount == 0 || texture == nullptr) {
    return D3DERR_INVALIDCALL;
  }
  try {
    ImageRecord image;
    const TextureDecodeScope forTexture;
    const HRESULT loaded =
        LoadImageRecord(image, static_cast<const BYTE*>(bytes), byteCount, info, TRUE);
    if (FAILED(loaded)) return loaded;
    return TextureFromImageRecord(device, image, width, height, levels, usage, format, pool, filter,
                                  mipFilter, colorKey, palette, texture);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}
