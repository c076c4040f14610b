// The per-format row converter between packed pixels in memory and rows of
// FloatColor, with the features a copy switches on: conversion between value
// domains, gamma 2.2, the colour key on a source and ordered dithering on a
// destination. One member per format family supplies the row operations; each
// row is one virtual call, the per-pixel work is straight-line code.
#pragma once

#include <memory>

#include "pixel/codec_domain.h"
#include "pixel/float_color.h"
#include "pixel/gamma_curve.h"
#include "pixel/pixel_box.h"

class PixelCodec {
 public:
  PixelCodec(const PixelCodec&) = delete;
  PixelCodec& operator=(const PixelCodec&) = delete;
  virtual ~PixelCodec() = default;

  // Reads row y of slice z (relative to the box) into width entries of row.
  virtual void DecodeRow(UINT y, UINT z, FloatColor* row) = 0;
  // Writes width entries of row to row y of slice z. The row may be used as
  // scratch: callers do not rely on its contents afterwards.
  virtual void EncodeRow(UINT y, UINT z, FloatColor* row) = 0;
  // Replaces keyColor by what a pixel of the key colour reads as after this
  // member has stored it, so decoded pixels compare exactly.
  virtual void PrepareColorKey() = 0;

  // After PrepareColorKey: clears colorKey when this member cannot hold the
  // key, so that it matches nothing (see pixel_codec.cpp).
  void DropKeyNotHeld();

  // Called on a copy's destination codec once both exist, before any row
  // moves. S_OK or E_OUTOFMEMORY.
  HRESULT PrepareConversion(PixelCodec& source);

  // State; the copier reads it and may clear gamma before rows move.
  D3DFORMAT format;
  CodecDomain domain;
  bool addressed;          // whole bytes per pixel: data and box are rebased
  bool gamma;              // stored values are gamma 2.2 encoded
  bool bothGamma = false;  // both sides of the copy are gamma encoded
  DWORD colorKey;          // 0: none
  bool paletted;
  BYTE* data;                             // addressed members: pixel (0, 0, 0) of the box
  FloatColor keyColor;                    // the key as this member reads it back
  const float* thresholds;                // PlainThresholds or DitherThresholds
  PixelBounds box;                        // addressed members: rebased to start at 0
  CodecDomain sourceDomain = DomainNone;  // destination only: the source's domain when it differs
  std::unique_ptr<FloatColor[]> workRow;  // for domain and gamma conversion
  UINT rowPitch;
  UINT slicePitch;
  UINT width;
  UINT height;
  UINT depth;
  UINT rowBytes;
  UINT bytesPerPixel;  // 0 for members without whole bytes per pixel

 protected:
  // bitsPerPixel is 0 for members that are not addressed per pixel.
  PixelCodec(const PixelBox& box, CodecDomain domain, UINT bitsPerPixel);

  // Address of row y, slice z, relative to the (rebased) box.
  BYTE* RowAddress(UINT y, UINT z) const {
    return data + static_cast<size_t>(rowPitch) * y + static_cast<size_t>(slicePitch) * z;
  }
  // The four thresholds of row y, slice z for x mod 4.
  const float* RowThresholds(UINT y, UINT z) const;
  // The steps every decoder ends with: colour key, then gamma decode.
  void FinishDecode(FloatColor* row, UINT count) const;
  // The steps every encoder starts with: domain conversion, then gamma
  // encode. Returns the row to pack (workRow, or row itself used as scratch).
  const FloatColor* StartEncode(FloatColor* row, UINT count);
  GammaCurve Curve() const { return bothGamma ? GammaCurve::Square : GammaCurve::Table; }
  GammaChannels GammaTarget() const {
    return format == D3DFMT_L6V5U5 ? GammaChannels::AlphaOnly : GammaChannels::Color;
  }
};

// The colour key as four floats: its bytes times 1/255 (red, green, blue,
// alpha from bits 16-23, 8-15, 0-7, 24-31).
FloatColor KeyColorFromBytes(DWORD colorKey);

// Turns every entry equal to key in all four channels into (0, 0, 0, 0).
void ApplyColorKey(FloatColor* row, UINT count, const FloatColor& key);
