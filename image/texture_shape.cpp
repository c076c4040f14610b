/*
 * Works out the side lengths and format that a texture made from an image asks for. Each side
 * comes from the request or from the image. The format follows the image's unless a colour key
 * still to apply or a palette the caller does not take calls for another.
 */
#include "image/texture_shape.h"

#include "pixel/choose_device_format.h"
#include "pixel/format_table.h"

UINT RequestedSide(UINT requested, UINT imageSide) {
  if (requested == ImageSize) return imageSide;
  if (requested != 0 && requested != 0xFFFFFFFF) return requested;
  UINT side = 1;
  while (side < imageSide && side < 0x80000000u) side <<= 1;
  return side;
}

D3DFORMAT FormatForImage(D3DFORMAT imageFormat, D3DCOLOR colorKey, DWORD usage, D3DPOOL pool) {
  D3DFORMAT format = imageFormat;
  const PixelFormatInfo& info = LookupPixelFormat(imageFormat);
  const bool colourKind = info.kind == PixelFormatKind::Rgb ||
                          info.kind == PixelFormatKind::Palette ||
                          info.kind == PixelFormatKind::Luminance;
  if (colorKey != 0 && colourKind && info.alphaBits == 0) {
    PixelFormatInfo withAlpha = info;
    withAlpha.format = 0;
    withAlpha.alphaBits = 1;
    const D3DFORMAT chosen = ChooseDeviceFormat(nullptr, usage, D3DRTYPE_TEXTURE, withAlpha);
    if (chosen != D3DFMT_UNKNOWN) format = chosen;
  }
  format = PublicFormatOf(format);
  if (pool != D3DPOOL_SCRATCH && format == D3DFMT_R8G8B8) format = D3DFMT_X8R8G8B8;
  return format;
}

D3DFORMAT WithoutUnkeptPalette(D3DFORMAT format, bool keepsPalette, const FillPalette& palette) {
  if (keepsPalette) return format;
  if (format == D3DFMT_A8P8) return D3DFMT_A8R8G8B8;
  if (format == D3DFMT_P8) return HasTranslucentEntry(palette) ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
  return format;
}
