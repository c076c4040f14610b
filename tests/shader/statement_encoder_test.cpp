// The token stream written for whole statements: version-specific encoding
// rules, length fields, coissue, predicates and declarations.
#include <gtest/gtest.h>

#include "tests/shader/assemble_helper.h"

namespace {

// Closing word at the end of every successful expected stream below.
constexpr std::uint32_t End = 0x0000FFFF;

TEST(StatementEncoderTest, GreyLevelShaderGivesItsSixtyFourTokens) {
  // The shader is assembled once with validation and once skipping it. Both runs must give the
  // same tokens, so validation leaves the output of this shader unchanged.
  for (DWORD flags : {DWORD{0}, AssembleSkipValidation}) {
    const Assembly assembly = Assemble(GreyLevelShaderText(), flags);
    EXPECT_EQ(assembly.result, S_OK);
    EXPECT_EQ(assembly.messages, "");
    EXPECT_EQ(assembly.tokens, GreyLevelShaderTokens) << "flags " << flags;
  }
}

struct EncodeCase {
  const char* source;
  std::vector<std::uint32_t> tokens;
  const char* messages;  // the assembly fails when there are any
};

// gtest finds this through argument-dependent lookup, so a failing case is named by its source
// text instead of raw bytes.
void PrintTo(const EncodeCase& c, std::ostream* os) {
  *os << c.source;
}

class EncodeTest : public testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeTest, WritesTokens) {
  const EncodeCase& c = GetParam();
  const Assembly assembly = Assemble(c.source);
  EXPECT_EQ(assembly.messages, c.messages);
  // An empty expected message text selects the success path. Any message means the whole assembly
  // fails with ResultBadSource and hands back no tokens at all, so such cases leave their expected
  // token list empty and it is not compared.
  if (*c.messages == 0) {
    EXPECT_EQ(assembly.result, S_OK);
    EXPECT_EQ(assembly.tokens, c.tokens);
  } else {
    EXPECT_EQ(assembly.result, ResultBadSource);
    EXPECT_FALSE(assembly.hasTokens);
  }
}

// In versions 1.x the opcode word has a zero top byte, while from 2.0 on it holds the count of
// parameter words that follow, as in 0x03000002 before three words. Sub in vs_1_1 becomes opcode 2
// with the last source flipped from 0x80E40002 to 0x81E40002, and the already negated -r2 in
// vs_2_0 comes out plain. In vs_1_1, m3x3 and m3x2 narrow an r0 destination from 0x800F0000 to
// 0x80070000 and 0x80030000. Relative addressing there takes one word instead of vs_2_0's two.
// Statements need no line breaks, but the version must come first.
INSTANTIATE_TEST_SUITE_P(
    VersionRules, EncodeTest,
    testing::Values(
        // sub stays sub without a length field in ps_1_x, becomes add elsewhere.
        EncodeCase{"ps_1_1\nsub r0, r1, r0",
                   {0xFFFF0101, 0x00000003, 0x800F0000, 0x80E40001, 0x80E40000, End},
                   ""},
        EncodeCase{"vs_2_0\nsub r0, r1, -r2",
                   {0xFFFE0200, 0x03000002, 0x800F0000, 0x80E40001, 0x80E40002, End},
                   ""},
        EncodeCase{"ps_3_0\nsub r0, r1, r2_abs",
                   {0xFFFF0300, 0x03000002, 0x800F0000, 0x80E40001, 0x8CE40002, End},
                   ""},
        EncodeCase{"vs_1_1\nsub r0, r1, r2",
                   {0xFFFE0101, 0x00000002, 0x800F0000, 0x80E40001, 0x81E40002, End},
                   ""},
        EncodeCase{"vs_3_0\nsub r0, r1, !b0",
                   {},
                   "(2): error X2013: source modifiers incompatible with SUB instruction\n"},
        EncodeCase{"vs_1_1\nm3x3 r0, v0, c4",
                   {0xFFFE0101, 0x00000017, 0x80070000, 0x90E40000, 0xA0E40004, End},
                   ""},
        EncodeCase{"vs_1_1\nm3x2 r0, v0, c4",
                   {0xFFFE0101, 0x00000018, 0x80030000, 0x90E40000, 0xA0E40004, End},
                   ""},
        EncodeCase{"vs_1_1\nm4x3 r0.x, v0, c4",
                   {0xFFFE0101, 0x00000015, 0x80010000, 0x90E40000, 0xA0E40004, End},
                   ""},
        EncodeCase{"vs_2_0\nm3x3 r0, v0, c4",
                   {0xFFFE0200, 0x03000017, 0x800F0000, 0x90E40000, 0xA0E40004, End},
                   ""},
        EncodeCase{"vs_1_1\nrcp r0, r1", {0xFFFE0101, 0x00000006, 0x800F0000, 0x80FF0001, End}, ""},
        EncodeCase{
            "vs_1_1\nrcp r0, r1.x", {0xFFFE0101, 0x00000006, 0x800F0000, 0x80000001, End}, ""},
        EncodeCase{"vs_2_0\nrcp r0, r1", {0xFFFE0200, 0x02000006, 0x800F0000, 0x80E40001, End}, ""},
        EncodeCase{"vs_1_1\nmov r0, c[a0.x + 3]",
                   {0xFFFE0101, 0x00000001, 0x800F0000, 0xA0E42003, End},
                   ""},
        EncodeCase{
            "vs_1_1\nmov r0, c[a0.y]",
            {},
            "(2): error X2007: only a0.x is allowed as a relative address register in vs_1_1\n"},
        EncodeCase{"vs_2_0\nmov r0, c[a0.x + 3]",
                   {0xFFFE0200, 0x03000001, 0x800F0000, 0xA0E42003, 0xB0000000, End},
                   ""},
        EncodeCase{"vs_3_0\nmov o[a0.x], r0",
                   {0xFFFE0300, 0x03000001, 0xE00F2000, 0xB0000000, 0x80E40000, End},
                   ""},
        EncodeCase{"vs_2_0\nmov c[a0.x], r0",
                   {},
                   "(2): error X2008: relative addressing of destination parameters is not "
                   "supported in this shader version\n"},
        EncodeCase{"vs_2_0\nmov r0, c[c[a0.x]]",
                   {},
                   "(2): error X2009: only one address register reference is allowed in a relative "
                   "address expression\n"},
        EncodeCase{
            "ps_2_0\nmov_sat r0, r1", {0xFFFF0200, 0x02000001, 0x801F0000, 0x80E40001, End}, ""},
        EncodeCase{"ps_1_1\nmul_x2_sat r0, r1, v0",
                   {0xFFFF0101, 0x00000005, 0x811F0000, 0x80E40001, 0x90E40000, End},
                   ""},
        EncodeCase{"ps_2_0\ntexldp r0, t0, s0",
                   {0xFFFF0200, 0x03010042, 0x800F0000, 0xB0E40000, 0xA0E40800, End},
                   ""},
        EncodeCase{"mov r0, v0 add r0, r0, c0", {}, "(1): error X2001: shader version expected\n"},
        EncodeCase{"vs_1_1 mov r0, v0 add r0, r0, c0",
                   {0xFFFE0101, 0x00000001, 0x800F0000, 0x90E40000, 0x00000002, 0x800F0000,
                    0x80E40000, 0xA0E40000, End},
                   ""}));

// A leading + in ps_1_4 gives the second statement's opcode word 0x40000001, differing from a
// plain mov's 0x00000001 only in its top bits, while ps_2_0 rejects coissue. Predication in ps_2_0
// gives both an invalid-register error and an unsupported error. defi writes 32-bit two's
// complement, so -2 becomes 0xFFFFFFFE, and defb writes 1 or 0. def writes each value as a
// single-precision bit pattern, 1 as 0x3F800000, and even 3.5h as 0x40600000.
INSTANTIATE_TEST_SUITE_P(
    CoissuePredicatesDeclarations, EncodeTest,
    testing::Values(
        EncodeCase{"ps_1_4\nmov r0, r1\n+mov r1, r0",
                   {0xFFFF0104, 0x00000001, 0x800F0000, 0x80E40001, 0x40000001, 0x800F0001,
                    0x80E40000, End},
                   ""},
        EncodeCase{
            "ps_2_0\n+mov r0, v0",
            {},
            "(2): error X2027: instruction coissue is not supported in this shader version\n"},
        EncodeCase{"ps_2_x\n(p0) add r0, r0, r1",
                   {0xFFFF0201, 0x14000002, 0x800F0000, 0xB0E41000, 0x80E40000, 0x80E40001, End},
                   ""},
        EncodeCase{
            "ps_2_0\n(p0) add r0, r0, r1",
            {},
            "(2): error X2005: invalid register 'p0'\n"
            "(2): error X2028: instruction predication is not supported in this shader version\n"},
        EncodeCase{"vs_2_x\nif_gt r0.x, r1.x\nendif",
                   {0xFFFE0201, 0x02010029, 0x80000000, 0x80000001, 0x0000002B, End},
                   ""},
        EncodeCase{"ps_2_x\nsetp_ge p0, r0, r1\nbreak_ne r0.x, r1.y",
                   {0xFFFF0201, 0x0303005E, 0xB00F1000, 0x80E40000, 0x80E40001, 0x0205002D,
                    0x80000000, 0x80550001, End},
                   ""},
        EncodeCase{
            "vs_2_0\ndcl_texcoord3 v1", {0xFFFE0200, 0x0200001F, 0x80030005, 0x900F0001, End}, ""},
        EncodeCase{"vs_3_0\ndcl_2d s0", {0xFFFE0300, 0x0200001F, 0x90000000, 0xA00F0800, End}, ""},
        EncodeCase{"ps_3_0\ndcl_texcoord0_centroid v0.xy",
                   {0xFFFF0300, 0x0200001F, 0x80000005, 0x90430000, End},
                   ""},
        EncodeCase{"vs_2_0\ndefi i1, 1, -2, +3, 0xffffffff",
                   {0xFFFE0200, 0x05000030, 0xF00F0001, 1, 0xFFFFFFFE, 3, 0xFFFFFFFF, End},
                   ""},
        EncodeCase{"vs_2_0\ndefb b2, true\ndefb b3, false",
                   {0xFFFE0200, 0x0200002F, 0xE00F0802, 1, 0x0200002F, 0xE00F0803, 0, End},
                   ""},
        EncodeCase{"ps_2_0\ndef c0, 1, -2, 3.5h, -0.5",
                   {0xFFFF0200, 0x05000051, 0xA00F0000, 0x3F800000, 0xC0000000, 0x40600000,
                    0xBF000000, End},
                   ""}));

}  // namespace
