#include <memory>
#include <new>

#include "image/decoded_image_cache.h"
#include "image/load_image_record.h"
#include "image/pixel_allocation.h"
#include "image/texture_from_image_record.h"
#include "include/texture_from_image_file.h"

namespace {

// Decodes the file open in `image` from its bytes. The bytes are let go once
// the image holds its own pixels: a large file need not stay in memory beside
// its picture.
HRESULT Decode(DecodedImage& image, ImageInfo* info) {
  HRESULT decoded = E_OUTOFMEMORY;
  try {
    const TextureDecodeScope forTexture;
    decoded = LoadImageRecord(image.record, static_cast<const BYTE*>(image.file.view),
                              image.file.size, info, TRUE);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  if (SUCCEEDED(decoded) && !RecordPointsInto(image.record, image.file.view, image.file.size)) {
    image.file.CloseView();
  }
  return decoded;
}

}  // namespace

// The file is opened first and its bytes read only when the image kept from
// the last load is not this file's: a second load of one file reads nothing.
HRESULT TextureFromImageFile(IDirect3DDevice9* device, LPCSTR path, UINT width, UINT height,
                             UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                             DWORD mipFilter, DWORD colorKey, ImageInfo* info,
                             PALETTEENTRY* palette, IDirect3DTexture9** texture) {
  std::unique_ptr<DecodedImage> image(new (std::nothrow) DecodedImage());
  if (image == nullptr) return E_OUTOFMEMORY;
  const HRESULT opened = image->file.OpenFile(path);
  if (FAILED(opened)) return opened;
  const bool callable = device != nullptr && texture != nullptr;
  const bool identified =
      callable && image->file.fileSize != 0 && IdentifyFile(image->file, &image->identity);
  std::unique_ptr<DecodedImage> kept = identified ? TakeDecodedImage(image->identity) : nullptr;
  const bool reused = kept != nullptr;
  if (reused) {
    image = std::move(kept);
    if (info != nullptr) DescribeImageRecord(image->record, info);
  } else {
    const HRESULT mapped = image->file.MapView();
    if (FAILED(mapped)) return mapped;
    if (!callable || image->file.view == nullptr) return D3DERR_INVALIDCALL;
    const HRESULT decoded = Decode(*image, info);
    if (FAILED(decoded)) return decoded;
  }
  const HRESULT made =
      TextureFromImageRecord(device, image->record, width, height, levels, usage, format, pool,
                             filter, mipFilter, colorKey, palette, texture);
  // A freshly decoded image waits for the next load; a reused one has served.
  if (identified && !reused) KeepDecodedImage(std::move(image));
  return made;
}
