#include "pixel/pixel_codec.h"

#include <new>

#include "pixel/threshold_table.h"

namespace {

constexpr float kByteToUnit = 1.0f / 255.0f;

// Signed members store no gamma-encoded values, except the luminance that
// D3DFMT_L6V5U5 carries in alpha.
bool KeepsGamma(CodecDomain domain, D3DFORMAT format) {
  if (domain == DomainSigned) return false;
  return domain != DomainSignedColor || format == D3DFMT_L6V5U5;
}

}  // namespace

PixelCodec::PixelCodec(const PixelBox& pixels, CodecDomain memberDomain, UINT bitsPerPixel)
    : format(pixels.format),
      domain(memberDomain),
      addressed(bitsPerPixel != 0),
      gamma(pixels.gamma != 0 && KeepsGamma(memberDomain, pixels.format)),
      colorKey(pixels.colorKey),
      paletted(pixels.format == D3DFMT_P8 || pixels.format == D3DFMT_A8P8),
      data(pixels.data),
      keyColor(KeyColorFromBytes(pixels.colorKey)),
      thresholds(pixels.dither != 0 ? DitherThresholds : PlainThresholds),
      box(pixels.box),
      rowPitch(pixels.rowPitch),
      slicePitch(pixels.slicePitch),
      width(pixels.box.right - pixels.box.left),
      height(pixels.box.bottom - pixels.box.top),
      depth(pixels.box.back - pixels.box.front),
      bytesPerPixel(bitsPerPixel / 8) {
  rowBytes = width * bytesPerPixel;
  if (!addressed) return;
  data += static_cast<size_t>(bytesPerPixel) * box.left + static_cast<size_t>(rowPitch) * box.top +
          static_cast<size_t>(slicePitch) * box.front;
  box = {0, 0, width, height, 0, depth};
}

HRESULT PixelCodec::PrepareConversion(PixelCodec& source) {
  if (source.domain != domain && domain != DomainFloat) sourceDomain = source.domain;
  if (sourceDomain != DomainNone || gamma) {
    workRow.reset(new (std::nothrow) FloatColor[width]);
    if (!workRow) return E_OUTOFMEMORY;
  }
  if (gamma && source.gamma) bothGamma = source.bothGamma = true;
  return S_OK;
}

const float* PixelCodec::RowThresholds(UINT y, UINT z) const {
  return ThresholdsFor(thresholds, y, z);
}

void PixelCodec::FinishDecode(FloatColor* row, UINT count) const {
  if (colorKey != 0) ApplyColorKey(row, count, keyColor);
  if (gamma) GammaDecodeRow(row, count, Curve(), GammaTarget());
}

const FloatColor* PixelCodec::StartEncode(FloatColor* row, UINT count) {
  FloatColor* scratch = workRow ? workRow.get() : row;
  const FloatColor* in = row;
  if (sourceDomain != DomainNone) {
    ConvertDomainRow(in, scratch, count, domain, sourceDomain);
    in = scratch;
  }
  if (gamma) {
    GammaEncodeRow(in, scratch, count, Curve(), GammaTarget());
    in = scratch;
  }
  return in;
}

FloatColor KeyColorFromBytes(DWORD colorKey) {
  auto byte = [colorKey](int shift) {
    return static_cast<float>((colorKey >> shift) & 0xFFu) * kByteToUnit;
  };
  return {byte(16), byte(8), byte(0), byte(24)};
}

void ApplyColorKey(FloatColor* row, UINT count, const FloatColor& key) {
  // One select per channel, so the compiler can vectorise the loop.
  for (UINT x = 0; x < count; ++x) {
    FloatColor& v = row[x];
    const bool keyed = (v.r == key.r) & (v.g == key.g) & (v.b == key.b) & (v.a == key.a);
    v.r = keyed ? 0.0f : v.r;
    v.g = keyed ? 0.0f : v.g;
    v.b = keyed ? 0.0f : v.b;
    v.a = keyed ? 0.0f : v.a;
  }
}
