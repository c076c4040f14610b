/*
 * Checks the pixel format table, the cost that ranks a candidate format against a requested one,
 * and the picker built on both. LookupPixelFormat maps a code to its table entry or to one shared
 * fallback entry. FormatMatchCost scores a candidate entry for a request, with kNoMatch for
 * unusable pairs. PickDeviceFormat takes a request and an accept predicate and returns the
 * cheapest accepted format, with ties going to the earlier entry. ChooseDeviceFormat asks a device
 * which formats it accepts, and with no device it returns the request's own code.
 */
#include <gtest/gtest.h>

#include <set>

#include "pixel/choose_device_format.h"
#include "pixel/format_match_cost.h"
#include "pixel/format_table.h"

namespace {

// The table holds 57 entries with distinct codes, and lookup returns each entry itself by address.
// Any code not in the table, including 0 and all ones, gets the same fallback entry: code 0, 32
// bits with 8 of alpha, and not a texture target.
TEST(FormatTableTest, LookupFindsEntriesAndFallsBackForUnknownCodes) {
  EXPECT_EQ(FormatTable().size(), 57u);
  std::set<DWORD> codes;
  for (const PixelFormatInfo& entry : FormatTable()) {
    EXPECT_EQ(&LookupPixelFormat(entry.format), &entry);
    codes.insert(entry.format);
  }
  EXPECT_EQ(codes.size(), 57u);
  for (DWORD unknown : {0u, 1234u, 0xFFFFFFFFu}) {
    const PixelFormatInfo& fallback = LookupPixelFormat(unknown);
    EXPECT_EQ(&fallback, &FallbackFormatInfo());
    EXPECT_EQ(fallback.format, 0u);
    EXPECT_EQ(fallback.bitsPerPixel, 32u);
    EXPECT_EQ(fallback.alphaBits, 8u);
    EXPECT_EQ(fallback.isTextureTarget, 0u);
  }
  EXPECT_EQ(LookupPixelFormat(PrivateA16L16).bitsPerPixel, 32u);
  EXPECT_EQ(LookupPixelFormat(PrivateR16G16B16).bitsPerPixel, 48u);
  // The numeric values of the two private codes are pinned here, so changing either one fails this
  // test.
  EXPECT_EQ(static_cast<DWORD>(PrivateA16L16), 0x36314C41u);
  EXPECT_EQ(static_cast<DWORD>(PrivateR16G16B16), 0x36315220u);
}

TEST(FormatTableTest, PublicFormatReplacesOnlyThePrivateFormats) {
  // Only the two private formats are replaced, each by its 8-bit public counterpart. Every other
  // code passes through unchanged, even one the table does not hold.
  EXPECT_EQ(PublicFormatOf(PrivateA16L16), D3DFMT_A8L8);
  EXPECT_EQ(PublicFormatOf(PrivateR16G16B16), D3DFMT_R8G8B8);
  EXPECT_EQ(PublicFormatOf(D3DFMT_DXT1), D3DFMT_DXT1);
  EXPECT_EQ(PublicFormatOf(static_cast<D3DFORMAT>(1234)), static_cast<D3DFORMAT>(1234));
}

// Builds a 32-bit request of the given kind, Rgb unless told otherwise, with code 0 and the given
// channel bit counts in the order other, alpha, red, green, blue.
PixelFormatInfo Request(DWORD other, DWORD alpha, DWORD red, DWORD green, DWORD blue,
                        PixelFormatKind kind = PixelFormatKind::Rgb) {
  return {0, kind, 32, other, alpha, red, green, blue, 0};
}

struct CostCase {
  PixelFormatInfo requested;
  D3DFORMAT candidate;
  DWORD cost;
};

// The weights behind these numbers: a lost channel costs 0x1000000, each lost bit of precision 1
// << 16, an added channel 256 and each surplus bit 1. So A8R8G8B8 to R5G6B5 loses alpha plus 3, 2
// and 3 bits of red, green and blue. A 1-bit alpha request in A2R10G10B10 pays 1 surplus alpha bit
// plus 2 surplus bits in each colour channel.
TEST(FormatMatchCostTest, CostsRankLostChannelsThenPrecisionThenAddedChannels) {
  const CostCase cases[] = {
      {LookupPixelFormat(D3DFMT_R8G8B8), D3DFMT_X8R8G8B8, 0},
      {LookupPixelFormat(D3DFMT_R8G8B8), D3DFMT_A8R8G8B8, 256},
      {LookupPixelFormat(D3DFMT_DXT1), D3DFMT_A8R8G8B8, 15},
      {LookupPixelFormat(D3DFMT_R16F), D3DFMT_G16R16, 256},
      {Request(0, 1, 8, 8, 8), D3DFMT_A8R8G8B8, 7},
      {Request(0, 1, 8, 8, 8), D3DFMT_A2R10G10B10, 1 + 2 + 2 + 2},
      {Request(0, 1, 8, 8, 8), D3DFMT_X8R8G8B8, 0x1000000},
      {LookupPixelFormat(D3DFMT_A8R8G8B8), D3DFMT_R5G6B5,
       0x1000000 + (3 << 16) + (2 << 16) + (3 << 16)},
      {LookupPixelFormat(D3DFMT_L8), D3DFMT_X8R8G8B8, 0},
      {LookupPixelFormat(D3DFMT_P8), D3DFMT_A8P8, 0},
      // Every channel lost, or none requested: no match.
      {LookupPixelFormat(D3DFMT_A8), D3DFMT_X8R8G8B8, kNoMatch},
      {Request(0, 0, 0, 0, 0), D3DFMT_A8R8G8B8, kNoMatch},
      // Incompatible kinds.
      {LookupPixelFormat(D3DFMT_A8R8G8B8), D3DFMT_L8, kNoMatch},
      {LookupPixelFormat(D3DFMT_A8R8G8B8), D3DFMT_P8, kNoMatch},
      {LookupPixelFormat(D3DFMT_V8U8), D3DFMT_A8R8G8B8, kNoMatch},
      {LookupPixelFormat(D3DFMT_D16), D3DFMT_L16, kNoMatch},
  };
  // The message names the request and candidate codes, because the failing case cannot be told
  // from its index alone.
  for (const CostCase& c : cases) {
    EXPECT_EQ(FormatMatchCost(c.requested, LookupPixelFormat(c.candidate)), c.cost)
        << "request " << c.requested.format << " candidate " << c.candidate;
  }
}

// Accepts every format except the requested one, which forces the picker onto its nearest
// alternative.
D3DFORMAT PickRefusing(D3DFORMAT requested) {
  return PickDeviceFormat(LookupPixelFormat(requested),
                          [requested](D3DFORMAT f) { return f != requested; });
}

TEST(ChooseDeviceFormatTest, RefusedFormatsGetTheirClosestAcceptedTarget) {
  // L8 lands on X8R8G8B8 and P8 on A8P8, both of which cost 0 in the cost cases above. R16F lands
  // on G16R16 at a cost of 256, the price of its added green channel.
  const std::pair<D3DFORMAT, D3DFORMAT> answers[] = {
      {D3DFMT_R8G8B8, D3DFMT_X8R8G8B8}, {D3DFMT_A8R8G8B8, D3DFMT_A8B8G8R8},
      {D3DFMT_L8, D3DFMT_X8R8G8B8},     {D3DFMT_P8, D3DFMT_A8P8},
      {D3DFMT_DXT1, D3DFMT_A8R8G8B8},   {D3DFMT_R16F, D3DFMT_G16R16},
      {D3DFMT_V8U8, D3DFMT_V16U16},
  };
  for (const auto& [requested, answer] : answers) {
    EXPECT_EQ(PickRefusing(requested), answer) << requested;
  }
  // Equal costs at equal size: the earliest entry.
  EXPECT_EQ(PickDeviceFormat(Request(0, 1, 8, 8, 8), [](D3DFORMAT) { return true; }),
            D3DFMT_A8R8G8B8);
  // Nothing accepted: no format.
  EXPECT_EQ(PickDeviceFormat(LookupPixelFormat(D3DFMT_A8R8G8B8), [](D3DFORMAT) { return false; }),
            D3DFMT_UNKNOWN);
}

// Each entry is refused its own format. Rgb, Signed and DepthStencil requests must stay within
// their kind, while any other kind may also fall back to Rgb. An UNKNOWN answer means no candidate
// matched and is skipped.
TEST(ChooseDeviceFormatTest, KindsNeverCross) {
  for (const PixelFormatInfo& requested : FormatTable()) {
    const D3DFORMAT answer = PickDeviceFormat(
        requested, [&](D3DFORMAT f) { return static_cast<DWORD>(f) != requested.format; });
    if (answer == D3DFMT_UNKNOWN) continue;
    const PixelFormatKind kind = LookupPixelFormat(answer).kind;
    if (requested.kind == PixelFormatKind::Rgb || requested.kind == PixelFormatKind::Signed ||
        requested.kind == PixelFormatKind::DepthStencil) {
      EXPECT_EQ(kind, requested.kind) << requested.format << " answered by " << answer;
    } else {
      EXPECT_TRUE(kind == requested.kind || kind == PixelFormatKind::Rgb) << requested.format;
    }
  }
}

// With a null device every table entry answers with its own code. A code missing from the table
// answers A8R8G8B8, not the fallback entry's code 0.
TEST(ChooseDeviceFormatTest, WithoutDeviceEveryFormatIsItsOwnAnswer) {
  for (const PixelFormatInfo& entry : FormatTable()) {
    EXPECT_EQ(static_cast<DWORD>(ChooseDeviceFormat(nullptr, 0, D3DRTYPE_TEXTURE, entry)),
              entry.format);
  }
  EXPECT_EQ(ChooseDeviceFormat(nullptr, 0, D3DRTYPE_TEXTURE, LookupPixelFormat(1234)),
            D3DFMT_A8R8G8B8);
}

}  // namespace
