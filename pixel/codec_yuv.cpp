// Members for the formats that store pixels in pairs sharing part of their
// data: D3DFMT_YUY2 and D3DFMT_UYVY (a luma per pixel, one chroma pair per two
// pixels), D3DFMT_R8G8_B8G8 and D3DFMT_G8R8_G8B8 (a green per pixel, red and
// blue per two pixels). A pixel cannot be written without its partner, so the
// member keeps one pair-aligned row in a buffer: read from memory when
// needed, written back when another row is addressed or the codec ends.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "d3d/format_descriptor.h"
#include "pixel/codec_members.h"
#include "pixel/packed_field.h"

namespace {

constexpr float kByteToUnit = 1.0f / 255.0f;

// One pair: the two per-pixel bytes (luma or green) and the two shared bytes
// (red, or the red-difference chroma V; blue, or the blue-difference U).
struct PairBytes {
  int own0;
  int own1;
  int red;
  int blue;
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
  return {LumaOf(p0), LumaOf(p1), ClampByte(v), ClampByte(u)};
}

inline int ByteOf(float v) {
  return ClampByte(Quantize(v, 255.0f, 0.5f));
}

// The byte positions of a pair, counted in bits over its 4 bytes, as the
// format table lays them out.
template <D3DFORMAT Format>
struct PairLayout {
  static constexpr bool yuv = FindFormatDescriptor(Format)->shape == FormatShape::YuvPair;
  static constexpr FormatFields fields = FieldsOf(Format);
  static constexpr unsigned own0 = fields.green.shift, own1 = own0 + 16;
  static constexpr unsigned red = fields.red.shift, blue = fields.blue.shift;
};

template <D3DFORMAT Format>
class PairedCodec final : public PixelCodec {
  using Layout = PairLayout<Format>;

 public:
  explicit PairedCodec(const PixelBox& box)
      : PixelCodec(box, DomainUnsigned, 0),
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
      if constexpr (Layout::yuv) {
        out[2 * k] = YuvToColor(p.own0, p.blue, p.red);
        out[2 * k + 1] = YuvToColor(p.own1, p.blue, p.red);
      } else {
        const float red = p.red * kByteToUnit;
        const float blue = p.blue * kByteToUnit;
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

  // Whole rows, with the byte order fixed at compile time so that the YUV
  // loop vectorises.
  void WritePairs(const FloatColor* in, BYTE* pairs) const {
    const UINT count = pairWidth_ / 2;
    for (UINT k = 0; k < count; ++k) {
      const FloatColor& p0 = in[2 * k];
      const FloatColor& p1 = in[2 * k + 1];
      if constexpr (Layout::yuv) {
        StorePair(pairs + 4 * static_cast<size_t>(k), ColorsToYuv(p0, p1));
      } else {
        StorePair(pairs + 4 * static_cast<size_t>(k),
                  PairBytes{ByteOf(p0.g), ByteOf(p1.g), ByteOf(p0.r), ByteOf(p0.b)});
      }
    }
  }

  static PairBytes LoadPair(const BYTE* p) {
    std::uint32_t pair;
    std::memcpy(&pair, p, 4);
    const auto byte = [pair](unsigned shift) { return static_cast<int>((pair >> shift) & 0xFF); };
    return {byte(Layout::own0), byte(Layout::own1), byte(Layout::red), byte(Layout::blue)};
  }

  static void StorePair(BYTE* p, const PairBytes& bytes) {
    const auto at = [](int byte, unsigned shift) {
      return static_cast<std::uint32_t>(byte) << shift;
    };
    const std::uint32_t pair = at(bytes.own0, Layout::own0) | at(bytes.own1, Layout::own1) |
                               at(bytes.red, Layout::red) | at(bytes.blue, Layout::blue);
    std::memcpy(p, &pair, 4);
  }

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
      return MakeCodec<PairedCodec<D3DFMT_YUY2>>(box);
    case D3DFMT_UYVY:
      return MakeCodec<PairedCodec<D3DFMT_UYVY>>(box);
    case D3DFMT_R8G8_B8G8:
      return MakeCodec<PairedCodec<D3DFMT_R8G8_B8G8>>(box);
    case D3DFMT_G8R8_G8B8:
      return MakeCodec<PairedCodec<D3DFMT_G8R8_G8B8>>(box);
    default:
      return nullptr;
  }
}
