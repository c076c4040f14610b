#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "pixel/create_pixel_codec.h"
#include "pixel/dxt_block.h"

namespace {

// A DXT surface in memory: rows of blocks, slices of block rows.
struct DxtImage {
  D3DFORMAT format;
  UINT width, height, depth, blockSize;
  std::vector<BYTE> bytes;

  DxtImage(D3DFORMAT f, UINT w, UINT h, UINT d = 1)
      : format(f),
        width(w),
        height(h),
        depth(d),
        blockSize(f == D3DFMT_DXT1 ? 8 : 16),
        bytes(size_t(SlicePitch()) * d) {}

  UINT RowPitch() const { return (width + 3) / 4 * blockSize; }
  UINT SlicePitch() const { return (height + 3) / 4 * RowPitch(); }
  BYTE* Block(UINT bx, UINT by, UINT z = 0) {
    return bytes.data() + z * SlicePitch() + by * RowPitch() + bx * blockSize;
  }

  std::unique_ptr<PixelCodec> Codec(PixelBounds part, DWORD colorKey = 0) {
    PixelBox box{};
    box.data = bytes.data();
    box.format = format;
    box.rowPitch = RowPitch();
    box.slicePitch = SlicePitch();
    box.extent = {0, 0, width, height, 0, depth};
    box.box = part;
    box.colorKey = colorKey;
    std::unique_ptr<PixelCodec> codec = CreatePixelCodec(box);
    EXPECT_NE(codec, nullptr);
    return codec;
  }
  std::unique_ptr<PixelCodec> Whole(DWORD colorKey = 0) {
    return Codec({0, 0, width, height, 0, depth}, colorKey);
  }
};

// A colour every pixel of a test picture gets, different from pixel to pixel.
FloatColor Gradient(UINT x, UINT y, UINT z) {
  return {x / 15.0f, y / 15.0f, (x + y + 4 * z) / 40.0f, (x * 7 + y * 3) % 16 / 15.0f};
}

bool SameBytes(const FloatColor& a, const FloatColor& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(DxtCodec, RowsInAnyOrderCompressTheBlocksOfTheirRows) {
  for (D3DFORMAT format : {D3DFMT_DXT1, D3DFMT_DXT3, D3DFMT_DXT5}) {
    DxtImage image(format, 8, 8, 2);
    {
      auto codec = image.Whole();
      for (UINT z : {1u, 0u}) {
        for (UINT y : {5u, 0u, 7u, 3u, 1u, 6u, 2u, 4u}) {
          std::vector<FloatColor> row(8);
          for (UINT x = 0; x < 8; ++x) row[x] = Gradient(x, y, z);
          codec->EncodeRow(y, z, row.data());
        }
      }
    }
    // The same blocks, compressed directly.
    DxtImage direct(format, 8, 8, 2);
    for (UINT z = 0; z < 2; ++z) {
      for (UINT by = 0; by < 2; ++by) {
        FloatColor texels[32];
        for (UINT i = 0; i < 32; ++i)
          texels[i] = Gradient(i / 16 * 4 + i % 4, by * 4 + i % 16 / 4, z);
        const DxtBlockEncoder encode = format == D3DFMT_DXT1   ? EncodeDxt1Blocks
                                       : format == D3DFMT_DXT3 ? EncodeDxt3Blocks
                                                               : EncodeDxt5Blocks;
        encode(texels, 2, direct.Block(0, by, z));
      }
    }
    EXPECT_EQ(image.bytes, direct.bytes) << format;

    // Decoding a row reads the texels of its blocks.
    auto codec = image.Whole();
    std::vector<FloatColor> row(8);
    codec->DecodeRow(6, 1, row.data());
    FloatColor texels[16];
    const DxtBlockDecoder decode = format == D3DFMT_DXT1   ? DecodeDxt1Block
                                   : format == D3DFMT_DXT3 ? DecodeDxt3Block
                                                           : DecodeDxt5Block;
    decode(image.Block(1, 1, 1), texels);
    for (UINT x = 4; x < 8; ++x) EXPECT_TRUE(SameBytes(row[x], texels[8 + x - 4])) << x;
  }
}

// Photo-like texels: gradients, a hard edge and noise.
FloatColor PhotoLike(UINT x, UINT y) {
  const UINT noise = (x * 2654435761u) ^ (y * 40503u);
  const float edge = x > 301 ? 0.5f : 0.0f;
  return {(x % 256) / 255.0f, edge + (noise >> 27) / 64.0f, (x + y) / 1024.0f,
          ((noise >> 20) & 255) / 255.0f};
}

TEST(DxtCodec, WideRowsShareTheWorkAndEncodeAsOneRun) {
  // 130 blocks across: the row is split between two threads, unevenly.
  constexpr UINT kWidth = 520, kHeight = 8;
  for (D3DFORMAT format : {D3DFMT_DXT1, D3DFMT_DXT5}) {
    DxtImage image(format, kWidth, kHeight);
    {
      auto codec = image.Whole();
      std::vector<FloatColor> row(kWidth);
      for (UINT y = 0; y < kHeight; ++y) {
        for (UINT x = 0; x < kWidth; ++x) row[x] = PhotoLike(x, y);
        codec->EncodeRow(y, 0, row.data());
      }
    }
    DxtImage direct(format, kWidth, kHeight);
    for (UINT by = 0; by < kHeight / 4; ++by) {
      std::vector<FloatColor> texels(16 * kWidth / 4);
      for (UINT i = 0; i < texels.size(); ++i) {
        texels[i] = PhotoLike(i / 16 * 4 + i % 4, by * 4 + i % 16 / 4);
      }
      const DxtBlockEncoder encode = format == D3DFMT_DXT1 ? EncodeDxt1Blocks : EncodeDxt5Blocks;
      encode(texels.data(), kWidth / 4, direct.Block(0, by));
    }
    EXPECT_EQ(image.bytes, direct.bytes) << format;
  }
}

// Fills an 8 x 8 DXT5 image with blocks of one exactly stored colour each.
DxtImage SolidBlocks() {
  DxtImage image(D3DFMT_DXT5, 8, 8);
  const uint16_t words[4] = {0xF800, 0x07E0, 0x001F, 0xFFE0};
  for (UINT b = 0; b < 4; ++b) {
    BYTE* block = image.Block(b % 2, b / 2);
    block[0] = block[1] = 255;
    block[8] = block[10] = BYTE(words[b]);
    block[9] = block[11] = BYTE(words[b] >> 8);
  }
  return image;
}

TEST(DxtCodec, PartialCopiesKeepThePixelsAroundThem) {
  // The copies write each pixel's colour back with alpha 0.5, so every block still holds
  // colours it stores exactly and the pixels around the copy must come back unchanged. Rows 1 and 2
  // only; a middle column span of the lower block row; a single pixel.
  const PixelBounds boxes[] = {{0, 1, 8, 3, 0, 1}, {2, 4, 6, 8, 0, 1}, {5, 6, 6, 7, 0, 1}};
  for (const PixelBounds& part : boxes) {
    DxtImage image = SolidBlocks();
    std::vector<FloatColor> before(64);
    {
      auto codec = image.Whole();
      for (UINT y = 0; y < 8; ++y) codec->DecodeRow(y, 0, &before[8 * y]);
    }
    {
      auto codec = image.Codec(part);
      for (UINT y = part.top; y < part.bottom; ++y) {
        std::vector<FloatColor> row(before.begin() + 8 * y + part.left,
                                    before.begin() + 8 * y + part.right);
        for (FloatColor& c : row) c.a = 0.5f;
        codec->EncodeRow(y - part.top, 0, row.data());
      }
    }
    auto codec = image.Whole();
    for (UINT y = 0; y < 8; ++y) {
      std::vector<FloatColor> row(8);
      codec->DecodeRow(y, 0, row.data());
      for (UINT x = 0; x < 8; ++x) {
        const bool inside = x >= part.left && x < part.right && y >= part.top && y < part.bottom;
        if (inside) {
          EXPECT_EQ(row[x].r, before[8 * y + x].r) << x << "," << y;
          EXPECT_NEAR(row[x].a, 0.5f, 1.0f / 255) << x << "," << y;
        } else {
          EXPECT_TRUE(SameBytes(row[x], before[8 * y + x])) << x << "," << y;
        }
      }
    }
  }
}

TEST(DxtCodec, PartialEdgeBlocksRepeatTheImagesEdge) {
  // 6 x 3: the second block holds columns 4, 5 and rows 0 to 2 of the image.
  DxtImage image(D3DFMT_DXT1, 6, 3);
  {
    auto codec = image.Whole();
    for (UINT y = 0; y < 3; ++y) {
      std::vector<FloatColor> row(6);
      for (UINT x = 0; x < 6; ++x) row[x] = Gradient(x, y, 0);
      codec->EncodeRow(y, 0, row.data());
    }
  }
  const UINT columns[4] = {4, 5, 4, 5}, rows[4] = {0, 1, 2, 1};
  FloatColor texels[16];
  for (UINT i = 0; i < 16; ++i) texels[i] = Gradient(columns[i % 4], rows[i / 4], 0);
  BYTE expected[8];
  EncodeDxt1Blocks(texels, 1, expected);
  EXPECT_EQ(std::memcmp(image.Block(1, 0), expected, 8), 0);
}

TEST(DxtCodec, ColourKeyMatchesTexelsOfItsStoredColour) {
  DxtImage image(D3DFMT_DXT1, 4, 4);
  // Magenta and black in four-colour mode; texels 0-3 use indices 0, 1, 2, 3.
  const BYTE block[8] = {0x1F, 0xF8, 0x00, 0x00, 0xE4, 0, 0, 0};
  std::memcpy(image.Block(0, 0), block, 8);
  std::vector<FloatColor> row(4);
  image.Whole(0xFFFF00FF)->DecodeRow(0, 0, row.data());
  EXPECT_TRUE(SameBytes(row[0], FloatColor{0, 0, 0, 0}));
  EXPECT_TRUE(SameBytes(row[1], FloatColor{0, 0, 0, 1}));
  EXPECT_NEAR(row[2].r, 2 / 3.0f, 1e-6f);  // a third of the way to black: not keyed
  // A key that differs from magenta by less than the stored precision matches as well.
  image.Whole(0xFFFC01FC)->DecodeRow(0, 0, row.data());
  EXPECT_TRUE(SameBytes(row[0], FloatColor{0, 0, 0, 0}));
  // DXT5 compares alpha at 8 bits: an opaque key leaves half-transparent magenta alone.
  DxtImage alpha(D3DFMT_DXT5, 4, 4);
  const BYTE alphaBlock[16] = {128, 128, 0, 0, 0, 0, 0, 0, 0x1F, 0xF8, 0x1F, 0xF8};
  std::memcpy(alpha.Block(0, 0), alphaBlock, 16);
  alpha.Whole(0xFFFF00FF)->DecodeRow(0, 0, row.data());
  EXPECT_EQ(row[0].r, 1.0f);
  alpha.Whole(0x80FF00FF)->DecodeRow(0, 0, row.data());
  EXPECT_TRUE(SameBytes(row[0], FloatColor{0, 0, 0, 0}));
}

}  // namespace
