// The row operations shared by every member with whole bytes per pixel. A
// member derives as `class M : public AddressedCodec<M>` and supplies
//   void UnpackRow(const BYTE* pixels, FloatColor* row, UINT count) const;
//   void PackRow(const FloatColor* row, BYTE* pixels, UINT count, const float* t) const;
// where t holds the four thresholds of the row for x mod 4. Both are called
// directly (not virtually), so each row costs one indirect call.
#pragma once

#include "pixel/pixel_codec.h"
#include "pixel/threshold_table.h"

template <class Member>
class AddressedCodec : public PixelCodec {
 public:
  void DecodeRow(UINT y, UINT z, FloatColor* row) final {
    Self().UnpackRow(RowAddress(y, z), row, width);
    FinishDecode(row, width);
  }

  void EncodeRow(UINT y, UINT z, FloatColor* row) final {
    const FloatColor* in = StartEncode(row, width);
    Self().PackRow(in, RowAddress(y, z), width, RowThresholds(y, z));
  }

  // The key is moved into this member's domain, stored as one pixel with the
  // plain thresholds (through the gamma curve when the member stores gamma)
  // and read back.
  void PrepareColorKey() override {
    FloatColor key = KeyColorFromBytes(colorKey);
    if (domain == DomainSignedColor || domain == DomainSigned) {
      ConvertDomainRow(&key, &key, 1, domain, DomainUnsigned);
    }
    if (gamma) GammaEncodeRow(&key, &key, 1, Curve(), GammaTarget());
    BYTE pixel[16] = {};
    Self().PackRow(&key, pixel, 1, PlainThresholds);
    Self().UnpackRow(pixel, &key, 1);
    if (gamma) GammaDecodeRow(&key, 1, Curve(), GammaTarget());
    keyColor = key;
  }

 protected:
  AddressedCodec(const PixelBox& box, CodecDomain domain, UINT bitsPerPixel)
      : PixelCodec(box, domain, bitsPerPixel) {}

 private:
  const Member& Self() const { return static_cast<const Member&>(*this); }
};
