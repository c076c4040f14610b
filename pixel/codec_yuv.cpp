// Members for the formats that store pixels in pairs sharing part of their
// data: D3DFMT_YUY2 and D3DFMT_UYVY (a luma per pixel, one chroma pair per two
// pixels), D3DFMT_R8G8_B8G8 and D3DFMT_G8R8_G8B8 (a green per pixel, red and
// blue per two pixels). A pixel cannot be written without its partner, so the
// member keeps one pair-aligned row in a buffer: read from memory when
// needed, written back when another row is addressed or the codec ends.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "pixel/codec_members.h"
#include "pixel/packed_field.h"

namespace {

constexpr float kByteToUnit = 1.0f / 255.0f;

// One pair: the two per-pixel bytes (luma or green) and the two shared bytes
// (U and V, or red and blue).
struct PairBytes {
  int own0;
  int own1;
  int shared0;
  int shared1;
};

inline float Unit(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

inline int ClampByte(int v) {
  return std::clamp(v, 0, 255);
}

// ITU-R BT.601, studio range (luma 16..235, chroma centred on 128).
inline FloatColor YuvToColor(int luma, int u, int v) {
  const float y = static_cast<float>(luma - 16) * 0.00456621f;
  const float cu = static_cast<float>(u - 128);
  const float cv = static_cast<float>(v - 128);
  return {Unit(y + 0.00625893f * cv), Unit(y - 0.00153632f * cu - 0.00318811f * cv),
          Unit(y + 0.00791071f * cu), 1.0f};
}

inline int LumaOf(const FloatColor& p) {
  return ClampByte(Quantize(65.481f * p.r + 24.966f * p.b + 128.553f * p.g, 1.0f, 0.5f) + 16);
}

// The chroma of a pair comes from its first pixel.
inline PairBytes ColorsToYuv(const FloatColor& p0, const FloatColor& p1) {
  const int u = Quantize(112.0f * p0.b - 74.203f * p0.g - 37.797f * p0.r, 1.0f, 0.5f) + 128;
  const int v = Quantize(112.0f * p0.r - (18.214f * p0.b + 93.786f * p0.g), 1.0f, 0.5f) + 128;
  return {LumaOf(p0), LumaOf(p1), ClampByte(u), ClampByte(v)};
}

inline int ByteOf(float v) {
  return ClampByte(Quantize(v, 255.0f, 0.5f));
}

class PairedCodec final : public PixelCodec {
 public:
  // ownShift: bit position of the per-pixel byte in each 16-bit word.
  PairedCodec(const PixelBox& box, bool yuv, unsigned ownShift)
      : PixelCodec(box, DomainUnsigned, 0),
        yuv_(yuv),
        ownShift_(ownShift),
        sharedShift_(8 - ownShift),
        pairLeft_(box.box.left & ~1u),
        pairWidth_(
            static_cast<UINT>(((static_cast<uint64_t>(box.box.right) + 1) & ~1ull) - pairLeft_)),
        buffer_(new (std::nothrow) FloatColor[pairWidth_]) {}

  ~PairedCodec() override { WriteBack(); }

  void DecodeRow(UINT y, UINT z, FloatColor* row) override {
    if (FAILED(Address(box.top + y, box.front + z, true))) return;
    std::copy_n(buffer_.get() + (box.left - pairLeft_), width, row);
    FinishDecode(row, width);
  }

  // A box that starts or ends inside a pair reads the row first, so the
  // partner pixels outside the box keep their values.
  void EncodeRow(UINT y, UINT z, FloatColor* row) override {
    const FloatColor* in = StartEncode(row, width);
    if (pairWidth_ == width) {
      // Whole pairs: straight to memory, with no stop in the row buffer.
      WriteBack();
      cached_ = false;
      WritePairs(in, RowAddress(box.top + y, box.front + z));
      return;
    }
    if (FAILED(Address(box.top + y, box.front + z, true))) return;
    std::copy_n(in, width, buffer_.get() + (box.left - pairLeft_));
    dirty_ = true;
  }

  // The key is compared as given: these members store no format of their own
  // to quantise it to.
  void PrepareColorKey() override {}

 private:
  HRESULT Address(UINT row, UINT slice, bool read) {
    if (!buffer_) return E_OUTOFMEMORY;
    if (cached_ && row == cachedRow_ && slice == cachedSlice_) return S_OK;
    WriteBack();
    cached_ = true;
    cachedRow_ = row;
    cachedSlice_ = slice;
    if (read) ReadPairs();
    return S_OK;
  }

  BYTE* RowAddress(UINT row, UINT slice) const {
    return data + static_cast<size_t>(rowPitch) * row + static_cast<size_t>(slicePitch) * slice +
           static_cast<size_t>(pairLeft_) * 2;
  }

  BYTE* MemoryRow() const { return RowAddress(cachedRow_, cachedSlice_); }

  void ReadPairs() {
    const BYTE* pairs = MemoryRow();
    FloatColor* out = buffer_.get();
    for (UINT k = 0; k < pairWidth_ / 2; ++k) {
      const PairBytes p = LoadPair(pairs + 4 * static_cast<size_t>(k));
      if (yuv_) {
        out[2 * k] = YuvToColor(p.own0, p.shared0, p.shared1);
        out[2 * k + 1] = YuvToColor(p.own1, p.shared0, p.shared1);
      } else {
        const float red = p.shared0 * kByteToUnit;
        const float blue = p.shared1 * kByteToUnit;
        out[2 * k] = {red, p.own0 * kByteToUnit, blue, 1.0f};
        out[2 * k + 1] = {red, p.own1 * kByteToUnit, blue, 1.0f};
      }
    }
  }

  void WriteBack() {
    if (!dirty_ || !buffer_) return;
    WritePairs(buffer_.get(), MemoryRow());
    dirty_ = false;
  }

  void WritePairs(const FloatColor* in, BYTE* pairs) const {
    const UINT count = pairWidth_ / 2;
    if (yuv_ && ownShift_ == 0) return WriteYuvPairs<0>(in, pairs, count);
    if (yuv_) return WriteYuvPairs<8>(in, pairs, count);
    for (UINT k = 0; k < count; ++k) {
      const FloatColor& p0 = in[2 * k];
      const FloatColor& p1 = in[2 * k + 1];
      StorePair(pairs + 4 * static_cast<size_t>(k),
                PairBytes{ByteOf(p0.g), ByteOf(p1.g), ByteOf(p0.r), ByteOf(p0.b)});
    }
  }

  // The luma and chroma bytes of whole rows, with the byte order fixed at
  // compile time so that the loop vectorises.
  template <unsigned kOwnShift>
  static void WriteYuvPairs(const FloatColor* in, BYTE* pairs, UINT count) {
    constexpr unsigned kSharedShift = 8 - kOwnShift;
    for (UINT k = 0; k < count; ++k) {
      const PairBytes p = ColorsToYuv(in[2 * k], in[2 * k + 1]);
      const auto word =
          static_cast<std::uint32_t>((p.own0 << kOwnShift) | (p.shared0 << kSharedShift) |
                                     (((p.own1 << kOwnShift) | (p.shared1 << kSharedShift)) << 16));
      std::memcpy(pairs + 4 * static_cast<size_t>(k), &word, 4);
    }
  }

  PairBytes LoadPair(const BYTE* p) const {
    std::uint16_t words[2];
    std::memcpy(words, p, 4);
    return {(words[0] >> ownShift_) & 0xFF, (words[1] >> ownShift_) & 0xFF,
            (words[0] >> sharedShift_) & 0xFF, (words[1] >> sharedShift_) & 0xFF};
  }

  void StorePair(BYTE* p, const PairBytes& bytes) const {
    const std::uint16_t words[2] = {
        static_cast<std::uint16_t>((bytes.own0 << ownShift_) | (bytes.shared0 << sharedShift_)),
        static_cast<std::uint16_t>((bytes.own1 << ownShift_) | (bytes.shared1 << sharedShift_))};
    std::memcpy(p, words, 4);
  }

  bool yuv_;
  unsigned ownShift_;
  unsigned sharedShift_;
  UINT pairLeft_;
  UINT pairWidth_;
  std::unique_ptr<FloatColor[]> buffer_;
  bool cached_ = false;
  UINT cachedRow_ = 0;
  UINT cachedSlice_ = 0;
  bool dirty_ = false;
};

}  // namespace

std::unique_ptr<PixelCodec> CreateYuvCodec(const PixelBox& box) {
  switch (static_cast<DWORD>(box.format)) {
    case D3DFMT_YUY2:
      return std::unique_ptr<PixelCodec>(new (std::nothrow) PairedCodec(box, true, 0));
    case D3DFMT_UYVY:
      return std::unique_ptr<PixelCodec>(new (std::nothrow) PairedCodec(box, true, 8));
    case D3DFMT_R8G8_B8G8:
      return std::unique_ptr<PixelCodec>(new (std::nothrow) PairedCodec(box, false, 0));
    case D3DFMT_G8R8_G8B8:
      return std::unique_ptr<PixelCodec>(new (std::nothrow) PairedCodec(box, false, 8));
    default:
      return nullptr;
  }
}
