/*
 * Test helpers that turn decoded image records into plain 8-bit RGBA pictures and load reference
 * pictures to compare them with. RecordToRgba decodes DXT1 to DXT5 blocks through the colour and
 * alpha block decoders, and every other format pixel by pixel through DecodePixel, taking the
 * pixel size from the format table. ReadPngAsRgba and ReadPngAsCorrectedRgba return libpng's own
 * decodes, and MaxChannelDifference measures the largest byte difference between two pictures.
 */
#include "tests/image/record_pixels.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "pixel/format_table.h"

namespace {

using Rgba = std::uint8_t[4];

// Rounds value * 255 / (2^bits - 1) to the nearest integer: 4-bit 8 gives (2040 + 7) / 15 = 136,
// and 5-bit 31 gives 255.
std::uint8_t Scale(unsigned value, unsigned bits) {
  return static_cast<std::uint8_t>((value * 255 + ((1u << bits) - 1) / 2) / ((1u << bits) - 1));
}

// The value is clamped to 0..1 and then rounded, so 0.5 gives 128 and any negative value gives 0.
std::uint8_t FromFloat(float value) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

unsigned Le16(const std::uint8_t* p) {
  return p[0] | (p[1] << 8);
}

void Set(std::uint8_t* out, unsigned r, unsigned g, unsigned b, unsigned a) {
  out[0] = static_cast<std::uint8_t>(r);
  out[1] = static_cast<std::uint8_t>(g);
  out[2] = static_cast<std::uint8_t>(b);
  out[3] = static_cast<std::uint8_t>(a);
}

// One colour of a 5-6-5 block endpoint.
void Expand565(unsigned value, unsigned* rgb) {
  // Red is in the top 5 bits, green in the middle 6 and blue in the low 5, so 0xF800 gives 255, 0,
  // 0.
  rgb[0] = Scale(value >> 11, 5);
  rgb[1] = Scale((value >> 5) & 0x3F, 6);
  rgb[2] = Scale(value & 0x1F, 5);
}

// Colours of one block; DXT1 blocks with c0 <= c1 have three colours and
// transparent black.
void DecodeColourBlock(const std::uint8_t* block, bool isDxt1, std::uint8_t out[16][4]) {
  const unsigned c0 = Le16(block), c1 = Le16(block + 2);
  unsigned colours[4][4];
  Expand565(c0, colours[0]);
  Expand565(c1, colours[1]);
  colours[0][3] = colours[1][3] = 255;
  for (int i = 0; i < 3; ++i) {
    // Four-colour mode places colours 2 and 3 at thirds between the endpoints, while DXT1 with c0
    // <= c1 uses their midpoint and black.
    if (!isDxt1 || c0 > c1) {
      colours[2][i] = (2 * colours[0][i] + colours[1][i]) / 3;
      colours[3][i] = (colours[0][i] + 2 * colours[1][i]) / 3;
    } else {
      colours[2][i] = (colours[0][i] + colours[1][i]) / 2;
      colours[3][i] = 0;
    }
  }
  colours[2][3] = 255;
  // Index 3 is transparent only in DXT1's three-colour mode.
  colours[3][3] = (isDxt1 && c0 <= c1) ? 0 : 255;
  // Each texel has two index bits, with texel 0 in the lowest bits and texels in row-major order
  // within the 4x4 block.
  const std::uint32_t indices =
      block[4] | (block[5] << 8) | (block[6] << 16) | (static_cast<std::uint32_t>(block[7]) << 24);
  for (int p = 0; p < 16; ++p) {
    const unsigned* c = colours[(indices >> (2 * p)) & 3];
    Set(out[p], c[0], c[1], c[2], c[3]);
  }
}

void DecodeAlphaBlock(const std::uint8_t* block, D3DFORMAT format, std::uint8_t out[16][4]) {
  if (format == D3DFMT_DXT2 || format == D3DFMT_DXT3) {
    // DXT2 and DXT3 store 4 bits of alpha per texel, low nibble first, so 16 texels take 8 bytes.
    for (int p = 0; p < 16; ++p) out[p][3] = Scale((block[p / 2] >> (4 * (p & 1))) & 0xF, 4);
    return;
  }
  unsigned alpha[8] = {block[0], block[1]};
  for (int i = 2; i < 8; ++i) {
    // When alpha0 > alpha1, six values are interpolated in sevenths; otherwise four are
    // interpolated in fifths, followed by 0 and 255. For example, i = 2 with alpha0 > alpha1 gives
    // (6 * alpha0 + alpha1) / 7.
    alpha[i] = alpha[0] > alpha[1] ? ((8 - i) * alpha[0] + (i - 1) * alpha[1]) / 7
               : i < 6             ? ((6 - i) * alpha[0] + (i - 1) * alpha[1]) / 5
               : i == 6            ? 0
                                   : 255;
  }
  // Bytes 2..7 hold sixteen 3-bit indices, with texel 0 in the lowest bits.
  std::uint64_t bits = 0;
  for (int i = 0; i < 6; ++i) bits |= std::uint64_t{block[2 + i]} << (8 * i);
  for (int p = 0; p < 16; ++p) out[p][3] = static_cast<std::uint8_t>(alpha[(bits >> (3 * p)) & 7]);
}

void DecodeBlocks(const ImageRecord& record, RgbaPicture* picture) {
  const bool isDxt1 = record.format == D3DFMT_DXT1;
  // A DXT1 block is 8 colour bytes, while the other formats put 8 alpha bytes before the 8 colour
  // bytes.
  const unsigned blockBytes = isDxt1 ? 8 : 16;
  // Block counts round up, so a width of 5 spans two block columns. rowPitch is taken as the byte
  // size of one row of blocks.
  for (unsigned by = 0; by < (record.height + 3) / 4; ++by) {
    for (unsigned bx = 0; bx < (record.width + 3) / 4; ++bx) {
      const std::uint8_t* block = record.pixels + by * record.rowPitch + bx * blockBytes;
      std::uint8_t texels[16][4];
      DecodeColourBlock(isDxt1 ? block : block + 8, isDxt1, texels);
      if (!isDxt1) DecodeAlphaBlock(block, record.format, texels);
      for (unsigned p = 0; p < 16; ++p) {
        const unsigned x = bx * 4 + p % 4, y = by * 4 + p / 4;
        // Texels of edge blocks that fall outside the picture are dropped.
        if (x < record.width && y < record.height) {
          std::memcpy(&picture->pixels[(std::size_t{y} * record.width + x) * 4], texels[p], 4);
        }
      }
    }
  }
}

// Memory order is blue first for the 8-bit RGB formats and PrivateR16G16B16, and red first for
// A16B16G16R16. From 16-bit samples only byte 1 of each is kept. Any format not listed returns
// false.
bool DecodePixel(const ImageRecord& record, const std::uint8_t* p, std::uint8_t* out) {
  switch (static_cast<DWORD>(record.format)) {
    case D3DFMT_P8:
      std::memcpy(out, record.palette + 4 * p[0], 4);
      return true;
    case D3DFMT_L8:
      Set(out, p[0], p[0], p[0], 255);
      return true;
    case D3DFMT_A8L8:
      Set(out, p[0], p[0], p[0], p[1]);
      return true;
    case D3DFMT_L16:
      Set(out, p[1], p[1], p[1], 255);
      return true;
    case PrivateA16L16:
      Set(out, p[1], p[1], p[1], p[3]);
      return true;
    case D3DFMT_R8G8B8:
    case D3DFMT_X8R8G8B8:
      Set(out, p[2], p[1], p[0], 255);
      return true;
    case D3DFMT_A8R8G8B8:
      Set(out, p[2], p[1], p[0], p[3]);
      return true;
    case PrivateR16G16B16:
      Set(out, p[5], p[3], p[1], 255);
      return true;
    case D3DFMT_A16B16G16R16:
      Set(out, p[1], p[3], p[5], p[7]);
      return true;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5: {
      const unsigned v = Le16(p);
      // X1R5G5B5 is always opaque, while A1R5G5B5 takes its alpha from the top bit.
      const bool opaque = record.format == D3DFMT_X1R5G5B5 || (v & 0x8000);
      Set(out, Scale((v >> 10) & 31, 5), Scale((v >> 5) & 31, 5), Scale(v & 31, 5),
          opaque ? 255 : 0);
      return true;
    }
    case D3DFMT_R5G6B5: {
      const unsigned v = Le16(p);
      Set(out, Scale(v >> 11, 5), Scale((v >> 5) & 63, 6), Scale(v & 31, 5), 255);
      return true;
    }
    case D3DFMT_A32B32G32R32F: {
      float f[4];
      std::memcpy(f, p, sizeof f);
      Set(out, FromFloat(f[0]), FromFloat(f[1]), FromFloat(f[2]), FromFloat(f[3]));
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

// The picture is zero-filled first, so a false return can leave it partly written.
bool RecordToRgba(const ImageRecord& record, RgbaPicture* picture) {
  picture->width = record.width;
  picture->height = record.height;
  picture->pixels.assign(std::size_t{record.width} * record.height * 4, 0);
  const D3DFORMAT format = record.format;
  if (format == D3DFMT_DXT1 || format == D3DFMT_DXT2 || format == D3DFMT_DXT3 ||
      format == D3DFMT_DXT4 || format == D3DFMT_DXT5) {
    DecodeBlocks(record, picture);
    return true;
  }
  // The pixel size is the format table's bit count in whole bytes, and each pixel steps by that
  // from the start of its row.
  const unsigned pixelBytes = LookupPixelFormat(record.format).bitsPerPixel / 8;
  for (unsigned y = 0; y < record.height; ++y) {
    const std::uint8_t* row = record.pixels + std::size_t{y} * record.rowPitch;
    for (unsigned x = 0; x < record.width; ++x) {
      std::uint8_t* out = &picture->pixels[(std::size_t{y} * record.width + x) * 4];
      if (!DecodePixel(record, row + x * pixelBytes, out)) return false;
    }
  }
  return true;
}

std::uint64_t SumStoredBytes(const ImageRecord& record) {
  // Only width * bits / 8 bytes per row are summed, which leaves row padding out: 3 one-byte
  // pixels in a row of pitch 4 sum 3 bytes per row.
  const std::size_t rowBytes =
      std::size_t{record.width} * LookupPixelFormat(record.format).bitsPerPixel / 8;
  std::uint64_t sum = 0;
  for (unsigned y = 0; y < record.height; ++y) {
    const std::uint8_t* row = record.pixels + std::size_t{y} * record.rowPitch;
    for (std::size_t i = 0; i < rowBytes; ++i) sum += row[i];
  }
  return sum;
}

bool ReadPngAsRgba(const std::string& path, RgbaPicture* picture) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGBA;
  picture->width = image.width;
  picture->height = image.height;
  // PNG_IMAGE_SIZE sizes the buffer for the requested RGBA format, and a stride of 0 in the finish
  // call means packed rows.
  picture->pixels.resize(PNG_IMAGE_SIZE(image));
  const bool ok = png_image_finish_read(&image, nullptr, picture->pixels.data(), 0, nullptr);
  png_image_free(&image);
  return ok;
}

bool ReadPngAsCorrectedRgba(const std::string& path, RgbaPicture* picture) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<png_bytep> rows;
  // libpng errors jump back here, where both structs and the file are released.
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  int intent;
  double fileGamma;
  // Correction for a 2.2 display applies only when the file has a gAMA chunk and no sRGB chunk.
  if (png_get_sRGB(png, info, &intent) == 0 && png_get_gAMA(png, info, &fileGamma) != 0) {
    png_set_gamma(png, 2.2, fileGamma);
  }
  // These transforms make every file 8-bit RGBA: palettes and low depths are expanded, 16 bits are
  // cut to 8, grey is copied to RGB, and a 255 filler follows each pixel.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_filler(png, 255, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  picture->width = png_get_image_width(png, info);
  picture->height = png_get_image_height(png, info);
  // The row pointers aim into this vector, so it must not be resized before png_read_image.
  picture->pixels.resize(std::size_t{picture->width} * picture->height * 4);
  for (unsigned y = 0; y < picture->height; ++y) {
    rows.push_back(&picture->pixels[std::size_t{y} * picture->width * 4]);
  }
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return true;
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  // A file that cannot be opened gives an empty vector.
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

unsigned MaxChannelDifference(const RgbaPicture& a, const RgbaPicture& b, bool compareAlpha) {
  // 256 exceeds any possible byte difference and marks pictures of different sizes.
  if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) return 256;
  unsigned worst = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    // Without compareAlpha, every fourth byte, which is alpha, is skipped.
    if (!compareAlpha && i % 4 == 3) continue;
    worst = std::max(worst, static_cast<unsigned>(std::abs(a.pixels[i] - b.pixels[i])));
  }
  return worst;
}
