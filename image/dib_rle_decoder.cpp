#include "image/dib_rle_decoder.h"

#include <cstdint>
#include <cstring>

namespace {

// Second byte of an escape (first byte 0).
constexpr BYTE EscapeEndOfLine = 0;
constexpr BYTE EscapeEndOfBitmap = 1;
constexpr BYTE EscapeDelta = 2;

// Where the next pixel goes: the row in stream order and the pixel within it.
class RleCursor {
 public:
  explicit RleCursor(const DibRleTarget& target) : target_(target) {}

  bool LeftImage() const { return row_ >= target_.height; }
  void EndLine() {
    ++row_;
    x_ = 0;
  }
  void Move(BYTE dx, BYTE dy) {
    x_ += dx;
    row_ += dy;
  }
  // The place for the next count pixels, or null when they would not lie
  // wholly inside the buffer. Advances past them.
  BYTE* Take(std::uint64_t count) {
    const std::uint64_t bufferRow = target_.topDown ? row_ : target_.height - 1 - row_;
    const std::uint64_t offset = bufferRow * target_.rowPitch + x_;
    const std::uint64_t size = std::uint64_t{target_.rowPitch} * target_.height;
    if (offset + count > size) return nullptr;
    x_ += count;
    return target_.buffer + offset;
  }

 private:
  const DibRleTarget& target_;
  std::uint64_t row_ = 0;
  std::uint64_t x_ = 0;
};

void WriteRle8Run(BYTE* out, BYTE count, BYTE value) {
  std::memset(out, value, count);
}
void WriteRle4Run(BYTE* out, BYTE count, BYTE value) {
  const BYTE nibbles[2] = {static_cast<BYTE>(value >> 4), static_cast<BYTE>(value & 0xF)};
  for (BYTE i = 0; i < count; ++i) out[i] = nibbles[i & 1];
}

// Bytes holding an absolute run of count pixels, before padding to 16 bits.
std::size_t Rle8LiteralBytes(BYTE count) {
  return count;
}
std::size_t Rle4LiteralBytes(BYTE count) {
  return (count + 1u) / 2;
}

void CopyRle8Literal(BYTE* out, const BYTE* in, BYTE count) {
  std::memcpy(out, in, count);
}
void CopyRle4Literal(BYTE* out, const BYTE* in, BYTE count) {
  for (BYTE i = 0; i < count; ++i) out[i] = (i & 1) ? (in[i / 2] & 0xF) : (in[i / 2] >> 4);
}

struct RleCodec {
  void (*writeRun)(BYTE*, BYTE, BYTE);
  std::size_t (*literalBytes)(BYTE);
  void (*copyLiteral)(BYTE*, const BYTE*, BYTE);
};

constexpr RleCodec Rle8 = {WriteRle8Run, Rle8LiteralBytes, CopyRle8Literal};
constexpr RleCodec Rle4 = {WriteRle4Run, Rle4LiteralBytes, CopyRle4Literal};

HRESULT Decode(const RleCodec& codec, const BYTE* in, const BYTE* end, const DibRleTarget& target) {
  RleCursor cursor(target);
  while (!cursor.LeftImage()) {
    if (end - in < 2) return E_FAIL;
    const BYTE first = in[0];
    const BYTE second = in[1];
    in += 2;
    if (first > 0) {
      BYTE* out = cursor.Take(first);
      if (out == nullptr) return E_FAIL;
      codec.writeRun(out, first, second);
    } else if (second == EscapeEndOfLine) {
      cursor.EndLine();
    } else if (second == EscapeEndOfBitmap) {
      return S_OK;
    } else if (second == EscapeDelta) {
      if (end - in < 2) return E_FAIL;
      cursor.Move(in[0], in[1]);
      in += 2;
    } else {
      const std::size_t bytes = codec.literalBytes(second);
      const std::size_t padded = bytes + (bytes & 1);
      if (static_cast<std::size_t>(end - in) < bytes) return E_FAIL;
      BYTE* out = cursor.Take(second);
      if (out == nullptr) return E_FAIL;
      codec.copyLiteral(out, in, second);
      // The padding byte of the last run may be missing at the very end.
      in += padded <= static_cast<std::size_t>(end - in) ? padded : bytes;
    }
  }
  return S_OK;
}

}  // namespace

HRESULT DecodeDibRle8(const BYTE* stream, const BYTE* end, const DibRleTarget& target) {
  return Decode(Rle8, stream, end, target);
}

HRESULT DecodeDibRle4(const BYTE* stream, const BYTE* end, const DibRleTarget& target) {
  return Decode(Rle4, stream, end, target);
}
