#include "include/texture_from_image_file.h"

#include "image/mapped_file.h"

HRESULT TextureFromImageFile(IDirect3DDevice9* device, LPCSTR path, UINT width, UINT height,
                             UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                             DWORD mipFilter, DWORD colorKey, ImageInfo* info,
                             PALETTEENTRY* palette, IDirect3DTexture9** texture) {
  MappedFile file;
  const HRESULT opened = file.Open(path);
  if (FAILED(opened)) return opened;
  // The texture keeps nothing of the file's bytes: the mapping closes with
  // `file` whatever the outcome.
  return TextureFromImageBytes(device, file.view, file.size, width, height, levels, usage, format,
                               pool, filter, mipFilter, colorKey, info, palette, texture);
}
