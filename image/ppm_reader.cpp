/*
 * Reads P3 and P6 pixmaps into X8R8G8B8 pixels with the top byte forced to 0xFF. ReadPpmFile
 * checks the magic and reads width, height and maximum through the tokenizer. It rejects input too
 * short to hold the samples, then allocates the buffer and fills it from text tokens or raw bytes.
 * The tokenizer's position carries over from the header to the samples.
 */
#include "image/ppm_reader.h"

#include <cstdint>

#include "image/pixel_allocation.h"
#include "image/ppm_tokenizer.h"

namespace {

constexpr DWORD OpaqueAlpha = 0xFF000000;

struct PpmHeader {
  bool isText = false;
  DWORD width = 0;
  DWORD height = 0;
  DWORD maximum = 0;
};

HRESULT TokenResult(PpmToken token) {
  return token == PpmToken::Number ? S_OK : E_FAIL;
}

HRESULT ReadHeader(PpmTokenizer& tokens, PpmHeader* header) {
  // Zero width or height is refused. The size check runs before the maximum is read, so a huge
  // header fails with E_FAIL or E_OUTOFMEMORY.
  if (FAILED(TokenResult(tokens.Next(&header->width))) || header->width == 0) return E_FAIL;
  if (FAILED(TokenResult(tokens.Next(&header->height))) || header->height == 0) return E_FAIL;
  const HRESULT size =
      CheckPixelBufferSize(std::uint64_t{header->width} * header->height * sizeof(DWORD));
  if (FAILED(size)) return size;
  if (FAILED(TokenResult(tokens.Next(&header->maximum))) || header->maximum == 0) return E_FAIL;
  return S_OK;
}

// A sample scaled to 0..255 and placed at its channel's position; a sample
// above the maximum spills into the channel above, as it always has.
DWORD ScaleSample(DWORD sample, DWORD maximum, int shift) {
  // Integer division truncates: with maximum 15, sample 7 gives 7 * 255 / 15 = 119.
  return (sample * 255u / maximum) << shift;
}

void ConvertBinaryRows(const BYTE* in, DWORD* out, std::uint64_t pixels, DWORD maximum) {
  // At maximum 255 the bytes are already in 0..255 and are copied straight.
  if (maximum == 255) {
    for (std::uint64_t i = 0; i < pixels; ++i, in += 3) {
      out[i] = OpaqueAlpha | (DWORD{in[0]} << 16) | (DWORD{in[1]} << 8) | in[2];
    }
    return;
  }
  // For other maxima, one 256-entry table per channel replaces a division per sample.
  DWORD red[256], green[256], blue[256];
  for (DWORD v = 0; v < 256; ++v) {
    red[v] = ScaleSample(v, maximum, 16);
    green[v] = ScaleSample(v, maximum, 8);
    blue[v] = ScaleSample(v, maximum, 0);
  }
  for (std::uint64_t i = 0; i < pixels; ++i, in += 3) {
    out[i] = OpaqueAlpha | red[in[0]] | green[in[1]] | blue[in[2]];
  }
}

HRESULT ReadBinarySamples(PpmTokenizer& tokens, const PpmHeader& header, DWORD* out) {
  // Binary samples are single bytes, so a maximum above 255 is refused.
  if (header.maximum > 255 || tokens.Remaining() == 0) return E_FAIL;
  // Exactly one whitespace byte ends the header; a carriage return may bring
  // its line feed along.
  const bool carriageReturn = *tokens.Position() == '\r';
  tokens.Skip(1);
  if (carriageReturn && tokens.Remaining() > 1) tokens.Skip(1);
  const std::uint64_t pixels = std::uint64_t{header.width} * header.height;
  // Each pixel takes three bytes, so 10 x 10 needs at least 300 bytes after the separator.
  if (tokens.Remaining() / 3 < pixels) return E_FAIL;
  ConvertBinaryRows(tokens.Position(), out, pixels, header.maximum);
  return S_OK;
}

HRESULT ReadTextSamples(PpmTokenizer& tokens, const PpmHeader& header, DWORD* out) {
  const std::uint64_t pixels = std::uint64_t{header.width} * header.height;
  for (std::uint64_t i = 0; i < pixels; ++i) {
    DWORD red, green, blue;
    if (FAILED(TokenResult(tokens.Next(&red))) || FAILED(TokenResult(tokens.Next(&green))) ||
        FAILED(TokenResult(tokens.Next(&blue)))) {
      return E_FAIL;
    }
    out[i] = OpaqueAlpha | ScaleSample(red, header.maximum, 16) |
             ScaleSample(green, header.maximum, 8) | ScaleSample(blue, header.maximum, 0);
  }
  return S_OK;
}

// The fewest bytes that can hold the samples: one byte each for binary ones;
// for text, one digit each and a separator between them.
bool CanHoldSamples(const PpmHeader& header, std::size_t remaining) {
  const std::uint64_t samples = std::uint64_t{header.width} * header.height * 3;
  // A 2 x 2 text image has 12 samples and needs at least 23 bytes.
  const std::uint64_t minimum = header.isText ? 2 * samples - 1 : samples;
  return remaining >= minimum;
}

}  // namespace

HRESULT ReadPpmFile(ImageRecord& record, const BYTE* bytes, UINT count) {
  if (count < 2 || bytes[0] != 'P' || (bytes[1] != '3' && bytes[1] != '6')) return E_FAIL;
  // "P3" or "P6" alone has no header to read.
  if (count == 2) return E_FAIL;
  PpmHeader header;
  header.isText = bytes[1] == '3';
  PpmTokenizer tokens(bytes + 2, bytes + count);
  const HRESULT headerResult = ReadHeader(tokens, &header);
  if (FAILED(headerResult)) return headerResult;
  if (!CanHoldSamples(header, tokens.Remaining())) return E_FAIL;
  const std::uint64_t size = std::uint64_t{header.width} * header.height * sizeof(DWORD);
  BYTE* buffer = AllocatePixelBuffer(size);
  if (buffer == nullptr) return E_OUTOFMEMORY;
  record.pixels = buffer;
  record.ownsPixels = TRUE;
  record.format = D3DFMT_X8R8G8B8;
  record.width = header.width;
  record.height = header.height;
  record.depth = 1;
  // Four bytes a pixel: width 100 gives 400.
  record.rowPitch = header.width * sizeof(DWORD);
  record.slicePitch = 0;
  DWORD* out = reinterpret_cast<DWORD*>(buffer);
  // The record already holds the buffer and sizes, so a sample failure returns E_FAIL with the
  // buffer still in the record.
  return header.isText ? ReadTextSamples(tokens, header, out)
                       : ReadBinarySamples(tokens, header, out);
}
