/*
 * Decodes PNG bytes from memory through libpng. It chooses a record format from the colour type
 * and bit depth and asks libpng for the transformations that produce that format. ReadPngFile
 * checks the signature and creates the library structures. Decode sets the error return point,
 * reads the header, copies the file's palette, requests transformations, and checks libpng's
 * resulting channel count against the chosen format before it sizes and fills the pixel buffer.
 * Library errors longjmp back into Decode, so its state sits in a plain struct that ReadPngFile
 * frees on every path.
 */
#include "image/png_reader.h"

#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "image/pixel_allocation.h"
#include "pixel/format_table.h"

namespace {

constexpr UINT SignatureBytes = 8;
constexpr UINT PaletteEntries = 256;
// Used as the display side of gamma correction when a file has gAMA but no sRGB chunk.
constexpr double DisplayGamma = 2.2;
// Gammas at or below this count as absent.
constexpr double NoGamma = 0.000001;

struct PngMemorySource {
  const BYTE* next;
  UINT left;
};

// Feeds libpng from the in-memory buffer; a request past the end raises a library error, which
// ends in the jump back to Decode.
void ReadFromMemory(png_structp png, png_bytep out, png_size_t wanted) {
  auto* source = static_cast<PngMemorySource*>(png_get_io_ptr(png));
  if (wanted > source->left) png_error(png, "read error");
  std::memcpy(out, source->next, wanted);
  source->next += wanted;
  source->left -= static_cast<UINT>(wanted);
}

// Every library error lands back at the setjmp in Decode, which then returns E_FAIL; the message
// is dropped.
[[noreturn]] void ErrorExit(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void IgnoreWarning(png_structp, png_const_charp) {}

// The palette as the file stores it, taken before the library's
// transformations touch it.
struct PngPalette {
  png_color colours[PNG_MAX_PALETTE_LENGTH];
  int colourCount;
  BYTE alpha[PNG_MAX_PALETTE_LENGTH];
  int alphaCount;
};

// Everything a decode needs across the jump; plain data, nothing to destroy.
struct PngDecode {
  png_structp png;
  png_infop info;
  PngMemorySource source;
  png_bytepp rows;
  PngPalette palette;
  double fileGamma;
  double displayGamma;
};

// Grey gives L8, RGB gives R8G8B8, palette gives P8 and grey with alpha gives A8L8; anything else,
// including RGB with alpha, gives A8R8G8B8.
D3DFORMAT StartingFormat(int colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY:
      return D3DFMT_L8;
    case PNG_COLOR_TYPE_RGB:
      return D3DFMT_R8G8B8;
    case PNG_COLOR_TYPE_PALETTE:
      return D3DFMT_P8;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return D3DFMT_A8L8;
    default:
      return D3DFMT_A8R8G8B8;
  }
}

// Maps an 8-bit format to its 16-bit counterpart; P8 is returned unchanged.
D3DFORMAT SixteenBitFormat(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_R8G8B8:
      return PrivateR16G16B16;
    case D3DFMT_A8R8G8B8:
      return D3DFMT_A16B16G16R16;
    case D3DFMT_L8:
      return D3DFMT_L16;
    case D3DFMT_A8L8:
      return PrivateA16L16;
    default:
      return format;
  }
}

// Adds an alpha channel for tRNS transparency; formats that already carry alpha come back
// unchanged.
D3DFORMAT WithAlpha(D3DFORMAT format) {
  switch (static_cast<DWORD>(format)) {
    case D3DFMT_R8G8B8:
      return D3DFMT_A8R8G8B8;
    case D3DFMT_L8:
      return D3DFMT_A8L8;
    case D3DFMT_L16:
      return PrivateA16L16;
    case PrivateR16G16B16:
      return D3DFMT_A16B16G16R16;
    default:
      return format;
  }
}

// The channel count libpng must report after its transformations; X8R8G8B8 counts 4 because of the
// filler byte that SetTransformations adds, and L8, L16 and P8 fall to 1.
png_byte ChannelsOf(D3DFORMAT format) {
  switch (static_cast<DWORD>(format)) {
    case PrivateR16G16B16:
      return 3;
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A16B16G16R16:
      return 4;
    case D3DFMT_A8L8:
    case PrivateA16L16:
      return 2;
    default:
      return 1;
  }
}

// Copies PLTE and tRNS before png_read_update_info applies transformations; a tRNS with no alpha
// array, as for grey or RGB transparency, leaves alphaCount at 0.
void KeepFilePalette(PngDecode& state) {
  png_colorp colours = nullptr;
  png_bytep alpha = nullptr;
  state.palette.colourCount = 0;
  state.palette.alphaCount = 0;
  if (png_get_PLTE(state.png, state.info, &colours, &state.palette.colourCount) != 0) {
    std::memcpy(state.palette.colours, colours, state.palette.colourCount * sizeof(png_color));
  }
  if (png_get_tRNS(state.png, state.info, &alpha, &state.palette.alphaCount, nullptr) != 0 &&
      alpha != nullptr) {
    std::memcpy(state.palette.alpha, alpha, state.palette.alphaCount);
  } else {
    state.palette.alphaCount = 0;
  }
}

// Requests the transformations that turn the file's rows into the format's.
D3DFORMAT SetTransformations(PngDecode& state) {
  png_structp png = state.png;
  png_infop info = state.info;
  const int bitDepth = png_get_bit_depth(png, info);
  const int colourType = png_get_color_type(png, info);
  D3DFORMAT format = StartingFormat(colourType);
  // PNG stores 16-bit samples big-endian; the swap makes them little-endian.
  if (bitDepth == 16) {
    png_set_swap(png);
    format = SixteenBitFormat(format);
  }
  // Sub-byte samples are unpacked to one byte each; grey is also scaled up to 8 bits by the
  // expand, while palette indices stay indices.
  if (bitDepth < 8) {
    png_set_packing(png);
    if (colourType == PNG_COLOR_TYPE_GRAY) png_set_expand(png);
  }
  int intent;
  // Without gAMA, or with sRGB present, fileGamma and displayGamma stay 0 from the zeroed state,
  // which BuildPalette treats as no correction.
  if (png_get_sRGB(png, info, &intent) == 0 && png_get_gAMA(png, info, &state.fileGamma) != 0) {
    state.displayGamma = DisplayGamma;
    png_set_gamma(png, state.displayGamma, state.fileGamma);
  }
  // Palette images keep tRNS in the palette built later; other types expand tRNS into an alpha
  // channel, so RGB with tRNS becomes A8R8G8B8.
  if (format != D3DFMT_P8 && png_get_valid(png, info, PNG_INFO_tRNS) != 0) {
    png_set_expand(png);
    format = WithAlpha(format);
  }
  // In these Direct3D layouts blue is the lowest byte, so libpng's RGB order is reversed.
  if (format == D3DFMT_R8G8B8 || format == PrivateR16G16B16 || format == D3DFMT_A8R8G8B8) {
    png_set_bgr(png);
  }
  // Each 24-bit pixel gets a trailing 255 byte, so a row 10 pixels wide grows from 30 to 40 bytes.
  if (format == D3DFMT_R8G8B8) {
    png_set_filler(png, 255, PNG_FILLER_AFTER);
    format = D3DFMT_X8R8G8B8;
  }
  return format;
}

// Builds 256 four-byte entries; entries past the file's colour count keep 255 in every byte from
// the memset.
BYTE* BuildPalette(const PngDecode& state) {
  BYTE* palette = AllocatePixelBuffer(PaletteEntries * 4);
  if (palette == nullptr) return nullptr;
  BYTE table[256];
  // With file gamma 0.45455 and display gamma 2.2 the product is about 1.0, so the exponent is
  // about 1 and values barely change.
  const double exponent = 1.0 / (state.displayGamma * state.fileGamma);
  // When either gamma is at or below NoGamma, as with both at 0, the table is the identity and the
  // exponent above goes unused.
  const bool corrected = state.fileGamma > NoGamma && state.displayGamma > NoGamma;
  for (int v = 0; v < 256; ++v) {
    table[v] = corrected ? static_cast<BYTE>(255.0 * std::pow(v / 255.0, exponent) + 0.5)
                         : static_cast<BYTE>(v);
  }
  std::memset(palette, 255, PaletteEntries * 4);
  for (int i = 0; i < state.palette.colourCount; ++i) {
    const png_color& colour = state.palette.colours[i];
    BYTE* entry = palette + 4 * i;
    entry[0] = table[colour.red];
    entry[1] = table[colour.green];
    entry[2] = table[colour.blue];
    entry[3] = i < state.palette.alphaCount ? state.palette.alpha[i] : 255;
  }
  return palette;
}

// Runs between the saved return point and the library calls: no objects with
// destructors live here, so the jump back leaves nothing undone.
HRESULT Decode(PngDecode& state, ImageRecord& record) {
  // A nonzero return means a library error jumped back here. state.rows is freed by ReadPngFile,
  // and record.pixels stays with the record.
  if (setjmp(png_jmpbuf(state.png)) != 0) return E_FAIL;
  png_set_read_fn(state.png, &state.source, ReadFromMemory);
  png_read_info(state.png, state.info);
  KeepFilePalette(state);
  const D3DFORMAT format = SetTransformations(state);
  png_read_update_info(state.png, state.info);
  // A mismatch means the transformations did not yield the chosen layout, and the file is refused
  // instead of being misread.
  if (png_get_channels(state.png, state.info) != ChannelsOf(format)) return E_FAIL;
  const std::uint64_t rowPitch = png_get_rowbytes(state.png, state.info);
  const UINT height = png_get_image_height(state.png, state.info);
  // libpng's post-transformation row bytes already include the filler byte and 16-bit samples.
  const HRESULT size = CheckPixelBufferSize(rowPitch * height);
  if (FAILED(size)) return size;
  record.format = format;
  record.width = png_get_image_width(state.png, state.info);
  record.height = height;
  record.depth = 1;
  record.rowPitch = static_cast<UINT>(rowPitch);
  record.slicePitch = 0;
  // Without decoding, the record is left with its format and sizes but no pixels.
  if (!record.decodePixels) return S_OK;
  BYTE* buffer = AllocatePixelBuffer(rowPitch * height);
  if (buffer == nullptr) return E_OUTOFMEMORY;
  record.pixels = buffer;
  record.ownsPixels = TRUE;
  // Runs after pixels exist and before png_read_image writes them, as PrepareForTexture requires.
  PrepareForTexture(record);
  state.rows = static_cast<png_bytepp>(std::malloc(sizeof(png_bytep) * height));
  if (state.rows == nullptr) return E_OUTOFMEMORY;
  for (UINT y = 0; y < height; ++y) state.rows[y] = buffer + y * rowPitch;
  png_read_image(state.png, state.rows);
  // The palette is built after the image from the copy KeepFilePalette took.
  if (format == D3DFMT_P8) {
    record.palette = BuildPalette(state);
    if (record.palette == nullptr) return E_OUTOFMEMORY;
    record.ownsPalette = TRUE;
  }
  return S_OK;
}

}  // namespace

HRESULT ReadPngFile(ImageRecord& record, const BYTE* bytes, UINT count) {
  // A buffer shorter than 8 bytes is compared only over its length, and then fails once libpng
  // reads past its end.
  if (bytes == nullptr || png_sig_cmp(bytes, 0, count < SignatureBytes ? count : SignatureBytes)) {
    return E_FAIL;
  }
  PngDecode state = {};
  state.source = {bytes, count};
  state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, ErrorExit, IgnoreWarning);
  if (state.png == nullptr) return E_OUTOFMEMORY;
  state.info = png_create_info_struct(state.png);
  if (state.info == nullptr) {
    // Only the read struct exists at this point, so it is destroyed without an info struct.
    png_destroy_read_struct(&state.png, nullptr, nullptr);
    return E_OUTOFMEMORY;
  }
  const HRESULT result = Decode(state, record);
  // Runs after Decode whether it returned normally or through the error jump.
  png_destroy_read_struct(&state.png, &state.info, nullptr);
  std::free(state.rows);
  return result;
}
