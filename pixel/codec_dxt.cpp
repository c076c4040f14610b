// Members for the block-compressed formats D3DFMT_DXT1 to D3DFMT_DXT5. Rows are read and
// written one at a time, but the pixels live in 4 x 4 blocks: decoding a row decodes (and
// keeps) the whole row of blocks that holds it; encoding collects the four lines of a row of
// blocks and compresses its blocks once the last line has arrived.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

#include "pixel/codec_members.h"
#include "pixel/dxt_block.h"
#include "pixel/dxt_dither.h"
#include "pixel/dxt_encode_helper.h"
#include "pixel/dxt_tables.h"

namespace {

// No single buffer of the codec is allowed to grow past this.
constexpr uint64_t kMaxBufferBytes = uint64_t{1} << 30;

struct DxtFormat {
  D3DFORMAT format;
  UINT blockSize;
  DxtBlockDecoder decode;
  DxtBlockEncoder encode;
  float alphaScale;  // alpha precision the colour key is compared at
};

constexpr DxtFormat kDxtFormats[] = {
    {D3DFMT_DXT1, 8, DecodeDxt1Block, EncodeDxt1Blocks, 255.0f},
    {D3DFMT_DXT2, 16, DecodeDxt2Block, EncodeDxt2Blocks, 15.0f},
    {D3DFMT_DXT3, 16, DecodeDxt3Block, EncodeDxt3Blocks, 15.0f},
    {D3DFMT_DXT4, 16, DecodeDxt4Block, EncodeDxt4Blocks, 255.0f},
    {D3DFMT_DXT5, 16, DecodeDxt5Block, EncodeDxt5Blocks, 255.0f},
};

// A copy of at least this many blocks shares its rows with the helper thread; below it,
// waking the helper costs more than it saves.
constexpr uint64_t kBlocksWorthAThread = 4096;

UINT RoundDown4(UINT v) {
  return v & ~3u;
}
uint64_t RoundUp4(UINT v) {
  return (static_cast<uint64_t>(v) + 3) & ~uint64_t{3};
}

// True when [a0, a1) and [b0, b1) share a value.
bool Overlaps(uint64_t a0, uint64_t a1, uint64_t b0, uint64_t b1) {
  return std::max(a0, b0) < std::min(a1, b1);
}

// A partial block with n valid columns (or rows) is completed by repeating these, which
// keeps the block's colours to those of the image.
constexpr int kEdgeReflection[4][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 2, 1}};

void CompleteEdgeBlock(FloatColor* texels, UINT validColumns, UINT validRows) {
  if (validColumns < 4) {
    for (UINT y = 0; y < validRows; ++y) {
      FloatColor* line = texels + 4 * y;
      for (UINT x = validColumns; x < 4; ++x) line[x] = line[kEdgeReflection[validColumns][x]];
    }
  }
  for (UINT y = validRows; y < 4; ++y) {
    std::copy_n(texels + 4 * kEdgeReflection[validRows][y], 4, texels + 4 * y);
  }
}

std::unique_ptr<FloatColor[]> AllocateBlockRow(uint64_t blocks) {
  if (blocks * 16 * sizeof(FloatColor) > kMaxBufferBytes) return nullptr;
  return std::unique_ptr<FloatColor[]>(new (std::nothrow) FloatColor[blocks * 16]());
}

class DxtCodec final : public PixelCodec {
 public:
  DxtCodec(const PixelBox& pixels, const DxtFormat& member)
      : PixelCodec(pixels, DomainUnsigned, 0),
        member_(member),
        extent_(pixels.extent),
        alignedLeft_(RoundDown4(box.left)),
        alignedTop_(RoundDown4(box.top)),
        blocksAcross_((RoundUp4(box.right) - alignedLeft_) / 4),
        blocksDown_((RoundUp4(box.bottom) - alignedTop_) / 4) {}

  void DecodeRow(UINT y, UINT z, FloatColor* row) override;
  void EncodeRow(UINT y, UINT z, FloatColor* row) override;
  void PrepareColorKey() override { keyColor = QuantisedAsStored(keyColor); }

 private:
  // One row of blocks being assembled for compression.
  struct BlockRow {
    unsigned lineMask = 0;  // bit l: line l holds its final pixels
    std::unique_ptr<FloatColor[]> buffer;
  };

  // The block holding pixel (x, y) of slice z.
  BYTE* BlockAddress(UINT x, UINT y, UINT z) const {
    return data + static_cast<size_t>(slicePitch) * z + static_cast<size_t>(rowPitch) * (y / 4) +
           static_cast<size_t>(member_.blockSize) * (x / 4);
  }
  void DecodeBlocks(UINT x, UINT y, UINT z, uint64_t count, FloatColor* texels) const {
    const BYTE* block = BlockAddress(x, y, z);
    for (uint64_t b = 0; b < count; ++b)
      member_.decode(block + member_.blockSize * b, texels + 16 * b);
  }

  FloatColor QuantisedAsStored(const FloatColor& c) const;
  void ApplyColorKey(FloatColor* row) const;
  bool EnsureRowTable();
  void PreloadBlockRow(UINT top, UINT z, BlockRow& entry);
  void CompressBlockRow(UINT top, UINT z, FloatColor* texels);
  void EncodeBlocks(const FloatColor* texels, uint8_t* blocks);
  void HandOver(uint64_t index);

  const DxtFormat& member_;
  const PixelBounds extent_;
  const UINT alignedLeft_, alignedTop_;
  const uint64_t blocksAcross_, blocksDown_;
  std::unique_ptr<FloatColor[]> decodeCache_;
  uint64_t cachedBlockRow_ = UINT64_MAX, cachedSlice_ = UINT64_MAX;
  std::unique_ptr<BlockRow[]> rowTable_;
  DxtEncodeHelper::Lease helper_;
  bool helperTried_ = false;
};

void DxtCodec::DecodeRow(UINT y, UINT z, FloatColor* row) {
  if (!decodeCache_) decodeCache_ = AllocateBlockRow(blocksAcross_);
  if (!decodeCache_) return;
  const UINT absoluteY = box.top + y, absoluteZ = box.front + z;
  const UINT top = RoundDown4(absoluteY);
  if (top != cachedBlockRow_ || absoluteZ != cachedSlice_) {
    DecodeBlocks(alignedLeft_, top, absoluteZ, blocksAcross_, decodeCache_.get());
    cachedBlockRow_ = top;
    cachedSlice_ = absoluteZ;
  }
  const FloatColor* line = decodeCache_.get() + 4 * (absoluteY - top);
  for (UINT x = 0, column = box.left - alignedLeft_; x < width; ++x, ++column) {
    row[x] = line[16 * (column / 4) + column % 4];
  }
  if (colorKey != 0) ApplyColorKey(row);
  if (gamma) GammaDecodeRow(row, width, Curve(), GammaTarget());
}

// The key and the decoded texels are compared at the precision the block stores (R5G6B5 and
// the format's alpha), so the key matches every texel in its quantisation cell.
FloatColor DxtCodec::QuantisedAsStored(const FloatColor& c) const {
  const float alphaScale = member_.alphaScale;
  return {static_cast<float>(QuantiseDxtLevel(c.r, 31.0f)) * kDxtOne31st,
          static_cast<float>(QuantiseDxtLevel(c.g, 63.0f)) * kDxtOne63rd,
          static_cast<float>(QuantiseDxtLevel(c.b, 31.0f)) * kDxtOne31st,
          static_cast<float>(QuantiseDxtLevel(c.a, alphaScale)) / alphaScale};
}

void DxtCodec::ApplyColorKey(FloatColor* row) const {
  for (UINT x = 0; x < width; ++x) {
    const FloatColor q = QuantisedAsStored(row[x]);
    const bool keyed =
        (q.r == keyColor.r) & (q.g == keyColor.g) & (q.b == keyColor.b) & (q.a == keyColor.a);
    if (keyed) row[x] = {0.0f, 0.0f, 0.0f, 0.0f};
  }
}

bool DxtCodec::EnsureRowTable() {
  if (rowTable_) return true;
  const uint64_t entries = blocksDown_ * depth;
  if (entries * sizeof(BlockRow) > kMaxBufferBytes) return false;
  rowTable_.reset(new (std::nothrow) BlockRow[entries]);
  return rowTable_ != nullptr;
}

void DxtCodec::EncodeRow(UINT y, UINT z, FloatColor* row) {
  if (!EnsureRowTable()) return;
  const UINT absoluteY = box.top + y, absoluteZ = box.front + z;
  const UINT top = RoundDown4(absoluteY);
  const uint64_t index = uint64_t{z} * blocksDown_ + (top - alignedTop_) / 4;
  BlockRow& entry = rowTable_[index];
  if (!entry.buffer) {
    entry.buffer = AllocateBlockRow(blocksAcross_);
    if (!entry.buffer) return;
    entry.lineMask = 0;
  }
  if (entry.lineMask == 0) PreloadBlockRow(top, absoluteZ, entry);

  const FloatColor* in = StartEncode(row, width);
  FloatColor* line = entry.buffer.get() + 4 * (absoluteY - top);
  for (UINT x = 0, column = box.left - alignedLeft_; x < width; ++x, ++column) {
    line[16 * (column / 4) + column % 4] = in[x];
  }
  entry.lineMask |= 1u << (absoluteY - top);
  if (entry.lineMask != 15) return;
  CompressBlockRow(top, absoluteZ, entry.buffer.get());
  HandOver(index);
}

// Before the first line of a row of blocks arrives, reads back the pixels of its blocks that
// exist in the image but lie outside the copy, so that compressing the blocks keeps them.
void DxtCodec::PreloadBlockRow(UINT top, UINT z, BlockRow& entry) {
  const uint64_t bottom = uint64_t{top} + 4;
  const bool above = Overlaps(top, box.top, extent_.top, extent_.bottom);
  const bool below = Overlaps(box.bottom, bottom, extent_.top, extent_.bottom);
  FloatColor* texels = entry.buffer.get();
  if (above || below) {
    DecodeBlocks(alignedLeft_, top, z, blocksAcross_, texels);
  } else {
    // Only the end blocks can reach outside the copy sideways.
    const uint64_t lastLeft = alignedLeft_ + 4 * (blocksAcross_ - 1);
    const bool first = Overlaps(alignedLeft_, box.left, extent_.left, extent_.right);
    const bool last = Overlaps(box.right, lastLeft + 4, extent_.left, extent_.right);
    if (first || (last && blocksAcross_ == 1)) DecodeBlocks(alignedLeft_, top, z, 1, texels);
    if (last && blocksAcross_ > 1) {
      DecodeBlocks(static_cast<UINT>(lastLeft), top, z, 1, texels + 16 * (blocksAcross_ - 1));
    }
  }
  for (UINT l = 0; l < 4; ++l) {
    if (top + l < box.top || top + l >= box.bottom) entry.lineMask |= 1u << l;
  }
}

void DxtCodec::CompressBlockRow(UINT top, UINT z, FloatColor* texels) {
  const UINT validRows = static_cast<UINT>(std::min<uint64_t>(4, extent_.bottom - top));
  for (uint64_t b = 0; b < blocksAcross_; ++b) {
    const uint64_t left = alignedLeft_ + 4 * b;
    const UINT validColumns = static_cast<UINT>(std::min<uint64_t>(4, extent_.right - left));
    if (validColumns < 4 || validRows < 4)
      CompleteEdgeBlock(texels + 16 * b, validColumns, validRows);
  }
  EncodeBlocks(texels, BlockAddress(alignedLeft_, top, z));
}

void DxtCodec::EncodeBlocks(const FloatColor* texels, uint8_t* blocks) {
  if (!helperTried_ && blocksAcross_ * blocksDown_ * depth >= kBlocksWorthAThread) {
    helper_ = DxtEncodeHelper::Acquire();
  }
  helperTried_ = true;
  if (helper_)
    return helper_->Encode(member_.encode, member_.blockSize, texels, blocksAcross_, blocks);
  member_.encode(texels, static_cast<int>(blocksAcross_), blocks);
}

// A finished row of blocks gives its buffer to the next one if that has not started yet,
// sparing an allocation; otherwise the buffer is freed.
void DxtCodec::HandOver(uint64_t index) {
  BlockRow& done = rowTable_[index];
  const uint64_t next = index + 1;
  if (next < blocksDown_ * depth && !rowTable_[next].buffer && rowTable_[next].lineMask == 0) {
    rowTable_[next].buffer = std::move(done.buffer);
    return;
  }
  done.buffer.reset();
}

}  // namespace

std::unique_ptr<PixelCodec> CreateDxtCodec(const PixelBox& box) {
  for (const DxtFormat& member : kDxtFormats) {
    if (member.format == box.format) {
      return std::unique_ptr<PixelCodec>(new (std::nothrow) DxtCodec(box, member));
    }
  }
  return nullptr;
}
