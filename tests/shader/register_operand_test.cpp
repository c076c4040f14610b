// Registers, masks, swizzles and operand modifiers, seen in the tokens (or the
// messages) of small programs.
#include <gtest/gtest.h>

#include "tests/shader/assemble_helper.h"

namespace {

// One program and what it must give; an empty token list means the assembly must fail.
struct ProgramCase {
  const char* source;
  std::vector<std::uint32_t> tokens;  // expected stream; empty: the assembly fails
  const char* messages;
};

// Lets gtest name a failing case by its source text instead of dumping the struct's bytes.
void PrintTo(const ProgramCase& c, std::ostream* os) {
  *os << c.source;
}

class RegisterOperandTest : public testing::TestWithParam<ProgramCase> {};

TEST_P(RegisterOperandTest, AssemblesAsExpected) {
  const ProgramCase& c = GetParam();
  const Assembly assembly = Assemble(c.source);
  EXPECT_EQ(assembly.messages, c.messages);
  // A failed assembly must report ResultBadSource and produce no token stream at all.
  if (c.tokens.empty()) {
    EXPECT_EQ(assembly.result, ResultBadSource);
    EXPECT_FALSE(assembly.hasTokens);
  } else {
    EXPECT_EQ(assembly.result, S_OK);
    EXPECT_EQ(assembly.tokens, c.tokens);
  }
}

// Closes every expected token stream.
constexpr std::uint32_t End = 0x0000FFFF;

// Limits on register numbers depend on the version: r11 passes and r12 fails in vs_1_1; r5 needs
// ps_1_4; vs_2_0 takes c2047 to c8191 but rejects c8192 and a number past 32 bits. Constant terms
// in a relative address are summed, so c[-1 + 3] reads c2; a second address register is refused.
// ps_2_0 has no relative constants. oPos, oFog and oPts take no index and fail in vs_3_0; vPos and
// vFace need ps_3_0; i0 needs ps_2_x; b2047 needs vs_2_sw. oDepth cannot be masked, vFace cannot
// be swizzled.
INSTANTIATE_TEST_SUITE_P(
    RegisterRows, RegisterOperandTest,
    testing::Values(
        ProgramCase{
            "vs_1_1\nmov r0, r11", {0xFFFE0101, 0x00000001, 0x800F0000, 0x80E4000B, End}, ""},
        ProgramCase{"vs_1_1\nmov r0, r12", {}, "(2): error X2005: invalid register 'r12'\n"},
        ProgramCase{
            "ps_2_0\nmov r11, r0", {0xFFFF0200, 0x02000001, 0x800F000B, 0x80E40000, End}, ""},
        ProgramCase{
            "ps_1_4\nmov r5, r0", {0xFFFF0104, 0x00000001, 0x800F0005, 0x80E40000, End}, ""},
        ProgramCase{"ps_1_3\nmov r5, r0", {}, "(2): error X2005: invalid register 'r5'\n"},
        ProgramCase{
            "vs_2_0\nmov r0, c2047", {0xFFFE0200, 0x02000001, 0x800F0000, 0xA0E407FF, End}, ""},
        ProgramCase{
            "vs_2_0\nmov r0, c2048", {0xFFFE0200, 0x02000001, 0x800F0000, 0xB0E40800, End}, ""},
        ProgramCase{
            "vs_2_0\nmov r0, c8191", {0xFFFE0200, 0x02000001, 0x800F0000, 0xD0E40FFF, End}, ""},
        ProgramCase{"vs_2_0\nmov r0, c8192", {}, "(2): error X2005: invalid register 'c8192'\n"},
        ProgramCase{"vs_2_0\nmov r0, c4294967296",
                    {},
                    "(2): error X2005: invalid register 'c4294967296'\n"},
        ProgramCase{"vs_1_1\nmov r0, c[a0.x + 5000]",
                    {0xFFFE0101, 0x00000001, 0x800F0000, 0xC0E42B88, End},
                    ""},
        ProgramCase{"vs_2_0\nmov r0, c[2 + a0.x + 3]",
                    {0xFFFE0200, 0x03000001, 0x800F0000, 0xA0E42005, 0xB0000000, End},
                    ""},
        ProgramCase{"vs_2_0\nmov r0, c[a0.x + a0.y]",
                    {},
                    "(2): error X2009: only one address register reference allowed in a relative "
                    "address expression\n"},
        ProgramCase{
            "vs_2_0\nmov r0, c[-1 + 3]", {0xFFFE0200, 0x02000001, 0x800F0000, 0xA0E40002, End}, ""},
        ProgramCase{"ps_2_0\nmov r0, c40", {}, "(2): error X2005: invalid register 'c40'\n"},
        ProgramCase{"ps_2_0\nmov r0, c[0]", {}, "(2): error X2005: invalid register 'c[0]'\n"},
        ProgramCase{"ps_3_0\nmov r0, c[aL]", {}, "(2): error X2005: invalid register 'c[...]'\n"},
        // The address register is already reported; the constant is not reported again.
        ProgramCase{"ps_2_0\nmov r0, c[a0.x]", {}, "(2): error X2005: invalid register 'a0'\n"},
        ProgramCase{
            "vs_1_1\nmov oPos, v0", {0xFFFE0101, 0x00000001, 0xC00F0000, 0x90E40000, End}, ""},
        ProgramCase{
            "vs_1_1\nmov oFog, v0", {0xFFFE0101, 0x00000001, 0xC00F0001, 0x90E40000, End}, ""},
        ProgramCase{
            "vs_1_1\nmov oPts, v0", {0xFFFE0101, 0x00000001, 0xC00F0002, 0x90E40000, End}, ""},
        ProgramCase{"vs_1_1\nmov oPos0, v0", {}, "(2): error X2005: invalid register 'oPos0'\n"},
        ProgramCase{"vs_3_0\nmov oPos, v0", {}, "(2): error X2005: invalid register 'oPos'\n"},
        ProgramCase{
            "vs_3_0\nmov o11, v0", {0xFFFE0300, 0x02000001, 0xE00F000B, 0x90E40000, End}, ""},
        ProgramCase{"vs_3_0\nmov o12, v0", {}, "(2): error X2005: invalid register 'o12'\n"},
        ProgramCase{
            "ps_3_0\nmov r0, vPos", {0xFFFF0300, 0x02000001, 0x800F0000, 0x90E41000, End}, ""},
        ProgramCase{
            "ps_3_0\nmov r0, vFace", {0xFFFF0300, 0x02000001, 0x800F0000, 0x90E41001, End}, ""},
        ProgramCase{"ps_2_0\nmov r0, vPos", {}, "(2): error X2005: invalid register 'vPos'\n"},
        ProgramCase{"ps_2_0\nmov r0, i0", {}, "(2): error X2005: invalid register 'i0'\n"},
        ProgramCase{
            "ps_2_x\nmov r0, i0", {0xFFFF0201, 0x02000001, 0x800F0000, 0xF0E40000, End}, ""},
        ProgramCase{
            "vs_2_0\nmov r0, b15", {0xFFFE0200, 0x02000001, 0x800F0000, 0xE0E4080F, End}, ""},
        ProgramCase{"vs_2_0\nmov r0, b16", {}, "(2): error X2005: invalid register 'b16'\n"},
        ProgramCase{
            "vs_2_sw\nmov r0, b2047", {0xFFFE02FF, 0x02000001, 0x800F0000, 0xE0E40FFF, End}, ""},
        ProgramCase{"vs_2_0\nmov r0, a", {}, "(2): error X2005: invalid register 'a'\n"},
        ProgramCase{"vs_2_0\nmov r0, x0", {}, "(2): error X2005: invalid register 'x0'\n"},
        ProgramCase{
            "ps_3_0\nmov oDepth, r0", {0xFFFF0300, 0x02000001, 0x900F0800, 0x80E40000, End}, ""},
        ProgramCase{"ps_3_0\nmov oDepth.x, r0",
                    {},
                    "(2): error X2022: scalar registers cannot be masked\n"},
        ProgramCase{"ps_3_0\nmov r0, vFace.x",
                    {},
                    "(2): error X2022: scalar registers cannot be swizzled\n"}));

// _bx2 passes in ps_1_1 but not ps_2_0; _abs passes in vs_3_0 and ps_3_sw but not vs_2_0; two
// suffixes together are refused; _dw passes in ps_1_4.
INSTANTIATE_TEST_SUITE_P(
    RegisterSuffixes, RegisterOperandTest,
    testing::Values(
        ProgramCase{
            "ps_1_1\nmov r0, v0_bx2", {0xFFFF0101, 0x00000001, 0x800F0000, 0x94E40000, End}, ""},
        ProgramCase{"ps_2_0\nmov r0, v0_bx2", {}, "(2): error X2005: invalid register 'v0_bx2'\n"},
        ProgramCase{
            "vs_3_0\nmov r0, r1_abs", {0xFFFE0300, 0x02000001, 0x800F0000, 0x8BE40001, End}, ""},
        ProgramCase{
            "ps_3_sw\nmov r0, r1_abs", {0xFFFF03FF, 0x02000001, 0x800F0000, 0x8BE40001, End}, ""},
        ProgramCase{"vs_2_0\nmov r0, r1_abs", {}, "(2): error X2005: invalid register 'r1_abs'\n"},
        ProgramCase{
            "ps_1_1\nmov r0, r1_bias_x2", {}, "(2): error X2005: invalid register 'r1_bias_x2'\n"},
        ProgramCase{
            "ps_1_4\nmov r0, t0_dw", {0xFFFF0104, 0x00000001, 0x800F0000, 0xBAE40000, End}, ""}));

// A write mask must keep x, y, z, w order with no repeats, so zx and xx fail; rgba gives the same
// destination token as a bare r0. Swizzles may have one to four components; five, or a letter
// outside the set, fail.
INSTANTIATE_TEST_SUITE_P(
    MasksAndSwizzles, RegisterOperandTest,
    testing::Values(
        ProgramCase{
            "vs_2_0\nmov r0.xyz, r1", {0xFFFE0200, 0x02000001, 0x80070000, 0x80E40001, End}, ""},
        ProgramCase{
            "vs_2_0\nmov r0.xw, r1", {0xFFFE0200, 0x02000001, 0x80090000, 0x80E40001, End}, ""},
        ProgramCase{
            "vs_2_0\nmov r0.rgba, r1", {0xFFFE0200, 0x02000001, 0x800F0000, 0x80E40001, End}, ""},
        ProgramCase{"vs_2_0\nmov r0.zx, r1", {}, "(2): error X2003: invalid mask 'zx'\n"},
        ProgramCase{"vs_2_0\nmov r0.xx, r1", {}, "(2): error X2003: invalid mask 'xx'\n"},
        ProgramCase{
            "vs_2_0\nmov r0, r1.x", {0xFFFE0200, 0x02000001, 0x800F0000, 0x80000001, End}, ""},
        ProgramCase{
            "vs_2_0\nmov r0, r1.xy", {0xFFFE0200, 0x02000001, 0x800F0000, 0x80540001, End}, ""},
        ProgramCase{
            "vs_2_0\nmov r0, r1.yyyy", {0xFFFE0200, 0x02000001, 0x800F0000, 0x80550001, End}, ""},
        ProgramCase{
            "vs_2_0\nmov r0, r1.wzyx", {0xFFFE0200, 0x02000001, 0x800F0000, 0x801B0001, End}, ""},
        ProgramCase{"vs_2_0\nmov r0, r1.xyzwx", {}, "(2): error X2004: invalid swizzle 'xyzwx'\n"},
        ProgramCase{"vs_2_0\nmov r0, r1.xq", {}, "(2): error X2004: invalid swizzle 'xq'\n"}));

// Negate with _bias passes in ps_1_1, negate with _dz does not. (!p0) adds one operand token
// beyond add's three, while _abs on a predicate gives two errors. Complement takes only a literal
// 1, only in ps_1_4, and no other modifier. The last case assembles two instructions in one
// stream, the second with negate and _bx2 together.
INSTANTIATE_TEST_SUITE_P(
    PrefixModifiers, RegisterOperandTest,
    testing::Values(
        ProgramCase{
            "ps_1_1\nmov r0, -v0_bias", {0xFFFF0101, 0x00000001, 0x800F0000, 0x93E40000, End}, ""},
        ProgramCase{"ps_1_1\nmov r0, -t0_dz",
                    {},
                    "(2): error X2011: negate and divide modifiers cannot be combined\n"},
        ProgramCase{"ps_2_x\n(!p0) add r0, r0, r1",
                    {0xFFFF0201, 0x14000002, 0x800F0000, 0xBDE41000, 0x80E40000, 0x80E40001, End},
                    ""},
        ProgramCase{"ps_3_0\n(!p0_abs) add r0, r0, r1",
                    {},
                    "(2): error X2018: not cannot be used with other modifiers\n"
                    "(2): error X2019: source modifiers are not allowed on predicates\n"},
        ProgramCase{
            "ps_1_4\nmov r0, 1 - r1", {0xFFFF0104, 0x00000001, 0x800F0000, 0x86E40001, End}, ""},
        ProgramCase{
            "ps_1_4\nmov r0, 2 - r1", {}, "(2): error X2010: invalid complement expression\n"},
        ProgramCase{
            "ps_1_4\nmov r0, -1 - r1", {}, "(2): error X2010: invalid complement expression\n"},
        ProgramCase{"ps_2_0\nmov r0, 1 - r1",
                    {},
                    "(2): error X2029: complement is not supported in this shader version\n"},
        ProgramCase{"ps_1_4\nmov r0, 1 - r1_bias",
                    {},
                    "(2): error X2012: complement cannot be used with other modifiers\n"},
        ProgramCase{"ps_1_4\nmov r0, r1\nmov r0, -r1_bx2",
                    {0xFFFF0104, 0x00000001, 0x800F0000, 0x80E40001, 0x00000001, 0x800F0000,
                     0x85E40001, End},
                    ""}));

}  // namespace
