#include <memory>
#include <new>

#include "image/decoded_image_cache.h"
#include "image/load_image_record.h"
#include "image/pixel_allocation.h"
#include "image/texture_from_image_record.h"
#include "include/texture_from_image_file.h"

namespace {

// The image of the file open in `image`: the one kept from the last load
// when it is the same file, unchanged (then `reused`), else decoded now.
HRESULT DecodeOrReuse(std::unique_ptr<DecodedImage>& image, bool identified, ImageInfo* info,
                      bool* reused) {
  std::unique_ptr<DecodedImage> kept = identified ? TakeDecodedImage(image->identity) : nullptr;
  *reused = kept != nullptr;
  if (kept != nullptr) {
    if (info != nullptr) DescribeImageRecord(kept->record, info);
    image = std::move(kept);
    return S_OK;
  }
  try {
    const TextureDecodeScope forTexture;
    return LoadImageRecord(image->record, static_cast<const BYTE*>(image->file.view),
                           image->file.size, info, TRUE);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

}  // namespace

HRESULT TextureFromImageFile(IDirect3DDevice9* device, LPCSTR path, UINT width, UINT height,
                             UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                             DWORD mipFilter, DWORD colorKey, ImageInfo* info,
                             PALETTEENTRY* palette, IDirect3DTexture9** texture) {
  std::unique_ptr<DecodedImage> image(new (std::nothrow) DecodedImage());
  if (image == nullptr) return E_OUTOFMEMORY;
  const HRESULT opened = image->file.Open(path);
  if (FAILED(opened)) return opened;
  if (device == nullptr || image->file.view == nullptr || texture == nullptr) {
    return D3DERR_INVALIDCALL;
  }
  const bool identified = IdentifyFile(image->file, &image->identity);
  bool reused = false;
  const HRESULT decoded = DecodeOrReuse(image, identified, info, &reused);
  if (FAILED(decoded)) return decoded;
  const HRESULT made =
      TextureFromImageRecord(device, image->record, width, height, levels, usage, format, pool,
                             filter, mipFilter, colorKey, palette, texture);
  // A freshly decoded image waits for the next load; a reused one has served.
  if (identified && !reused) KeepDecodedImage(std::move(image));
  return made;
}
