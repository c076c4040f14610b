#include "pixel/pixel_codec.h"

#include <cmath>
#include <new>

#include "pixel/format_table.h"
#include "pixel/threshold_table.h"

namespace {

constexpr float kByteToUnit = 1.0f / 255.0f;

// How far storing a key and reading it back may move a channel before the
// format counts as unable to hold the key: 1/16 of full scale.
constexpr float kKeyTolerance = 1.0f / 16.0f;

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

// A key the member cannot hold would match colours that are not the key:
// opaque magenta stored in D3DFMT_L8 reads back as grey 73, and would make
// every pixel of that grey transparent. Such a key matches nothing. The
// colour channels always count (a format without colour cannot hold a
// colour), alpha only where the format stores it. Signed and float members
// keep their key as quantised: a colour key means nothing to them.
void PixelCodec::DropKeyNotHeld() {
  if (colorKey == 0 || domain != DomainUnsigned) return;
  const FloatColor wanted = KeyColorFromBytes(colorKey);
  const auto moved = [](float stored, float key) {
    return std::fabs(stored - key) > kKeyTolerance;
  };
  const bool hasAlpha = LookupPixelFormat(format).alphaBits != 0;
  if (moved(keyColor.r, wanted.r) || moved(keyColor.g, wanted.g) || moved(keyColor.b, wanted.b) ||
      (hasAlpha && moved(keyColor.a, wanted.a))) {
    colorKey = 0;
  }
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
