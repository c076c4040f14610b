// Row conversion between two pixel formats over arbitrary pixels, boxes,
// palettes and settings: decoding and encoding must stay inside the memory
// the boxes describe, whatever the bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "pixel/create_pixel_codec.h"
#include "pixel/format_table.h"

namespace {

// Upper bound on a pixel's size, used to size rows so any format's row fits.
constexpr UINT kMaxBytesPerPixel = 16;

// Hands out the input bytes in order and zeros once they run out, so an input of any length yields
// a full set of parameters.
class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, size_t size) : data_(data), size_(size) {}
  std::uint8_t Next() { return position_ < size_ ? data_[position_++] : 0; }
  DWORD NextWord() {
    DWORD w = 0;
    // The first byte is the lowest, so bytes 01 02 03 04 give 0x04030201.
    for (int i = 0; i < 4; ++i) w |= static_cast<DWORD>(Next()) << (8 * i);
    return w;
  }
  void Fill(std::vector<BYTE>& bytes) {
    for (BYTE& b : bytes) b = Next();
  }

 private:
  const std::uint8_t* data_;
  size_t size_;
  size_t position_ = 0;
};

D3DFORMAT PickFormat(std::uint8_t choice) {
  const auto table = FormatTable();
  // Choices inside the table name a known format; larger ones are cast straight to a format code.
  if (choice < table.size()) return static_cast<D3DFORMAT>(table[choice].format);
  return static_cast<D3DFORMAT>(choice);  // mostly codes without a member
}

struct Image {
  std::vector<BYTE> bytes;
  PixelBox box{};
};

// Whole-block sizes and a generous pitch cover every member's addressing.
void Describe(Image& image, D3DFORMAT format, UINT width, UINT height, UINT depth) {
  // The width is rounded up to whole 4-pixel blocks at the largest pixel size: width 5 gives 8 *
  // 16 = 128 bytes, and height 3 gives 4 rows, a 512-byte slice.
  const UINT rowPitch = ((width + 3) & ~3u) * kMaxBytesPerPixel;
  const UINT slicePitch = rowPitch * ((height + 3) & ~3u);
  image.bytes.assign(static_cast<size_t>(slicePitch) * depth, 0);
  image.box.data = image.bytes.data();
  image.box.format = format;
  image.box.rowPitch = rowPitch;
  image.box.slicePitch = slicePitch;
  image.box.extent = {0, 0, width, height, 0, depth};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  ByteReader in(data, size);
  const D3DFORMAT sourceFormat = PickFormat(in.Next());
  const D3DFORMAT destinationFormat = PickFormat(in.Next());
  // Width is 1 to 32, height 1 to 8 and depth 1 to 3, so no extent is zero.
  const UINT width = in.Next() % 32 + 1;
  const UINT height = in.Next() % 8 + 1;
  const UINT depth = in.Next() % 3 + 1;
  const UINT left = in.Next() % width;
  // Right lies in left + 1 to width, so the box is never empty and stays inside the image: width
  // 10, left 7 and byte 5 give 5 % 3 = 2, so right is 10.
  const UINT right = left + in.Next() % (width - left) + 1;
  const UINT top = in.Next() % height;
  const UINT bottom = top + in.Next() % (height - top) + 1;
  const std::uint8_t flags = in.Next();

  Image source;
  Image destination;
  Describe(source, sourceFormat, width, height, depth);
  Describe(destination, destinationFormat, width, height, depth);
  // Only the source gets input bytes; the destination stays zeroed.
  in.Fill(source.bytes);
  std::vector<BYTE> paletteBytes(256 * sizeof(PALETTEENTRY));
  in.Fill(paletteBytes);
  std::vector<PALETTEENTRY> palette(256);
  std::memcpy(palette.data(), paletteBytes.data(), paletteBytes.size());

  source.box.box = destination.box.box = {left, top, right, bottom, 0, depth};
  source.box.colorKey = in.NextWord();
  // Flag bits: 1 is source gamma, 2 destination gamma, 4 dither and 8 a source palette; the
  // destination always has the palette.
  source.box.gamma = flags & 1;
  source.box.palette = flags & 8 ? palette.data() : nullptr;
  destination.box.gamma = flags & 2;
  destination.box.dither = flags & 4;
  destination.box.palette = palette.data();

  std::unique_ptr<PixelCodec> to = CreatePixelCodec(destination.box);
  std::unique_ptr<PixelCodec> from = CreatePixelCodec(source.box);
  // A format pair that yields no codec, or a conversion that cannot be prepared, ends the run.
  if (!to || !from || FAILED(to->PrepareConversion(*from))) return 0;
  // One float colour per column of the box, reused for every row and slice.
  std::vector<FloatColor> row(right - left);
  for (UINT z = 0; z < depth; ++z) {
    for (UINT y = 0; y < bottom - top; ++y) {
      from->DecodeRow(y, z, row.data());
      to->EncodeRow(y, z, row.data());
    }
  }
  return 0;
}
