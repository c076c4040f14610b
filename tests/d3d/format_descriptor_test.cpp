// The one pixel-format table: rows that agree with themselves, and the name
// lookups the runtime's profile and the tools use.
#include "d3d/format_descriptor.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(FormatDescriptorTest, RowsAreConsistent) {
  std::set<DWORD> codes;
  for (const FormatDescriptor& row : FormatDescriptors) {
    SCOPED_TRACE(row.name);
    EXPECT_TRUE(codes.insert(row.format).second) << "code listed twice";
    EXPECT_EQ(std::string(row.name).rfind("D3DFMT_", 0), 0u);
    // The runtime accepts only what it can store.
    // The runtime accepts, and DDS files hold, only what can be stored.
    if (row.uses != 0 || row.dds.flags != 0) {
      EXPECT_NE(row.shape, FormatShape::None);
    }
    if (row.shape == FormatShape::Texel) {
      EXPECT_GT(row.bits.bitsPerPixel, 0);
      EXPECT_EQ(row.bits.bitsPerPixel % 8, 0);
    }
    // Packed fields lie inside the pixel, or the pair's 4 bytes.
    const FormatFields fields = FieldsOf(row.format);
    const unsigned storedBits = IsPairShape(row.shape) ? 32u : row.bits.bitsPerPixel;
    for (const FormatField& field :
         {fields.red, fields.green, fields.blue, fields.alpha, fields.other}) {
      if (row.shifts.red + row.shifts.green + row.shifts.blue + row.shifts.alpha == 0) break;
      EXPECT_LE(field.shift + field.bits, storedBits);
    }
  }
}

TEST(FormatDescriptorTest, NamesRoundTrip) {
  for (const FormatDescriptor& row : FormatDescriptors) {
    EXPECT_EQ(FormatOfName(row.name), row.format) << row.name;
    EXPECT_EQ(FormatOfName(row.name + 7), row.format) << row.name;
    EXPECT_STREQ(FormatName(row.format), row.name);
  }
  EXPECT_STREQ(FormatName(static_cast<D3DFORMAT>(12345)), "D3DFMT_UNKNOWN");
  EXPECT_EQ(FormatOfName("D3DFMT_NOSUCH"), D3DFMT_UNKNOWN);
  EXPECT_EQ(FormatOfName(""), D3DFMT_UNKNOWN);
}

}  // namespace
