/*
 * Checks the software ps_2_0 pixel-shader path end to end. Small helpers assemble token streams in
 * place. Each stream is decoded with DecodePixelShader, prepared on a PsMachine with a constant
 * table, and given varyings through the slots the decoded program reports. It then runs over a
 * span of lanes against a test texture source and is read back through ColorOutput and Alive. The
 * instruction cases and three larger programs run through both the compiled span kernel and the
 * interpreter, which must agree. Other tests check that malformed streams are refused, and that
 * the reads the decoder zeroes match the validator's findings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "d3d/d3d9_shader_tokens.h"
#include "d3d/soft/shading/ps_machine.h"
#include "d3d/soft/shading/ps_program.h"
#include "d3d/soft/validation/soft_shader_validator.h"
#include "tests/d3d/grey_level_tokens.h"

namespace {

using namespace d3dsoft;

using Tokens = std::vector<std::uint32_t>;

// Register type numbers as tokens encode them; the sampler's 10 needs more than three bits, which
// is why Reg splits the type over two fields.
constexpr int kTemp = 0, kConst = 2, kTexture = 3, kColorOut = 8, kSampler = 10;
// Swizzles use two bits per result component: 0xE4 is 11 10 01 00, picking x, y, z, w in order,
// while 0x55 picks y for all four.
constexpr std::uint32_t kXYZW = 0xE4, kXXXX = 0x00, kYYYY = 0x55, kZZZZ = 0xAA, kWWWW = 0xFF;

// Bit 31 marks a parameter token, the type's low three bits go to bits 28-30 and its bits 3-4 to
// bits 11-12; Reg(kSampler, 0) gives 0x80000000 | 0x20000000 | 0x800 = 0xA0000800.
std::uint32_t Reg(int type, int number) {
  return 0x80000000u | (static_cast<std::uint32_t>(type & 7) << 28) |
         (static_cast<std::uint32_t>(type & 0x18) << 8) | static_cast<std::uint32_t>(number);
}
// The write mask sits in bits 16-19 (0xF all, 0x7 xyz, 0xA y and w) and the result modifier from
// bit 20, where 1 saturates as the saturate case shows.
std::uint32_t Dst(int type, int number, std::uint32_t mask = 0xF, std::uint32_t modifier = 0) {
  return Reg(type, number) | (mask << 16) | (modifier << 20);
}
// The swizzle sits in bits 16-23 and the source modifier from bit 24; the cases below use 1 to
// negate, 0xB for absolute value and 0xC for its negation.
std::uint32_t Src(int type, int number, std::uint32_t swizzle = kXYZW, std::uint32_t modifier = 0) {
  return Reg(type, number) | (swizzle << 16) | (modifier << 24);
}
// An instruction with its parameters, the length field counting them.
Tokens Op(std::uint32_t opcode, Tokens params) {
  // The count goes in bits 24 and up, so a mov with one destination and one source becomes
  // 0x02000001.
  Tokens out{opcode | (static_cast<std::uint32_t>(params.size()) << 24)};
  out.insert(out.end(), params.begin(), params.end());
  return out;
}

// The decoder refuses a read of an undeclared t0 or sampler, so programs that use them start with
// these declarations.
const Tokens kDclT0 = Op(31, {0x80000000, Dst(kTexture, 0)});
const Tokens kDclS0 = Op(31, {0x90000000, Dst(kSampler, 0)});
// Copies r0 to oC0; every test body ends with it because the result is read back from colour
// output 0.
const Tokens kOutR0 = Op(1, {Dst(kColorOut, 0), Src(kTemp, 0)});

Tokens Program(const std::vector<Tokens>& body) {
  // The version token the decoder accepts; the refusal test shows 0xFFFF0300 and 0xFFFE0200
  // rejected.
  Tokens out{0xFFFF0200};
  for (const Tokens& ins : body) out.insert(out.end(), ins.begin(), ins.end());
  // The end token; a stream without it is refused.
  out.push_back(0x0000FFFF);
  return out;
}

// Texture lookups return the coordinate itself, so texld is visible.
class EchoTextures : public PsTextureSource {
 public:
  // Only the first two coordinate components reach the result, with z fixed at 0.25 and w at 1;
  // the remaining arguments are ignored and lanes at or beyond count are left untouched.
  void Sample(unsigned, const float* const coord[4], int count, float, const float*, bool,
              PsVector& out) const override {
    for (int i = 0; i < count; ++i) {
      out.c[0][i] = coord[0][i];
      out.c[1][i] = coord[1][i];
      out.c[2][i] = 0.25f;
      out.c[3][i] = 1.0f;
    }
  }
};

// A value-initialized Result, as returned when decoding fails, reads as zero colour and a dead
// pixel.
struct Result {
  float c[4];
  bool alive;
};

// Runs a program on one pixel with texture coordinate t0 and returns oC0, by
// the span kernel where the program compiles, else (or when asked) by the
// interpreter.
Result RunOnePixel(const Tokens& tokens, const float (*constants)[4],
                   std::array<float, 4> t0 = {0, 0, 0, 1}, bool interpretOnly = false) {
  // A failed decode is already a test failure here, and the empty Result that follows keeps the
  // caller from touching the program.
  const auto program = DecodePixelShader(tokens);
  EXPECT_TRUE(program.has_value());
  if (!program) return {};
  PsMachine machine;
  machine.Prepare(*program, constants, interpretOnly);
  // The slot is negative when the program never declares t0; otherwise only lane 0 of each
  // component is set.
  if (program->texcoordSlot[0] >= 0) {
    for (int k = 0; k < 4; ++k) machine.Varying(program->texcoordSlot[0]).c[k][0] = t0[k];
  }
  // One lane is enough, since every input was written to lane 0 only.
  machine.Run(EchoTextures(), 1);
  Result result{};
  for (int k = 0; k < 4; ++k) result.c[k] = machine.ColorOutput(k)[0];
  result.alive = machine.Alive()[0] != 0.0f;
  return result;
}

// Rows past c3 are zero. c3 feeds the "cmp on zeros" case, where -0 must count as not below zero
// but -1e-30 must.
const float kConstants[32][4] = {
    {0.5f, -1.0f, 2.0f, 0.0f},       // c0
    {0.25f, 4.0f, -0.5f, 1.0f},      // c1
    {1.0f, 2.0f, 3.0f, 4.0f},        // c2
    {-0.0f, 0.0f, -1e-30f, 1e-30f},  // c3: the signs of zero and of tiny values
};

struct InstructionCase {
  const char* name;
  std::vector<Tokens> body;  // computes r0
  std::array<float, 4> expected;
};

TEST(PixelShader, InstructionsComputeTheirResults) {
  // Builds a constant-register source, so c(1, kYYYY) reads c1.y into all four components.
  const auto c = [](int n, std::uint32_t swizzle = kXYZW, std::uint32_t modifier = 0) {
    return Src(kConst, n, swizzle, modifier);
  };
  // Writes all four components of r0, which kOutR0 later copies out.
  const std::uint32_t r0 = Dst(kTemp, 0);
  // nrm divides all four components by the length of x, y and z only, sqrt(1 + 4 + 9), which is
  // why w comes out as 4 / sqrt(14).
  const float inv14 = 1.0f / std::sqrt(14.0f);
  // Values follow from kConstants: dp2add gives 0.5*0.25 + (-1)*4 + c2.x = 0.125 - 4 + 1 = -2.875,
  // and cmp takes c1 where c0 >= 0, else c2. crs, sincos and m3x3 first mov c2 into r0 and write
  // part of it, so the other components keep c2's values. The aliasing cases need all sources read
  // before r0 is written: add r0, r0.wzyx, r0 with r0 = (1, 2, 3, 4) gives 5 everywhere.
  const std::vector<InstructionCase> cases = {
      {"add", {Op(2, {r0, c(0), c(1)})}, {0.75f, 3.0f, 1.5f, 1.0f}},
      {"sub", {Op(3, {r0, c(0), c(1)})}, {0.25f, -5.0f, 2.5f, -1.0f}},
      {"add with negate", {Op(2, {r0, c(0), c(1, kXYZW, 1)})}, {0.25f, -5.0f, 2.5f, -1.0f}},
      {"mul with abs", {Op(5, {r0, c(0, kXYZW, 0xB), c(1)})}, {0.125f, 4.0f, -1.0f, 0.0f}},
      {"mad", {Op(4, {r0, c(0), c(1), c(2)})}, {1.125f, -2.0f, 2.0f, 4.0f}},
      {"dp3", {Op(8, {r0, c(0), c(1)})}, {-4.875f, -4.875f, -4.875f, -4.875f}},
      {"dp4", {Op(9, {r0, c(1), c(2)})}, {10.75f, 10.75f, 10.75f, 10.75f}},
      {"dp2add", {Op(90, {r0, c(0), c(1), c(2, kXXXX)})}, {-2.875f, -2.875f, -2.875f, -2.875f}},
      {"min", {Op(10, {r0, c(0), c(1)})}, {0.25f, -1.0f, -0.5f, 0.0f}},
      {"max", {Op(11, {r0, c(0), c(1)})}, {0.5f, 4.0f, 2.0f, 1.0f}},
      {"rcp", {Op(6, {r0, c(1, kYYYY)})}, {0.25f, 0.25f, 0.25f, 0.25f}},
      {"rsq", {Op(7, {r0, c(1, kYYYY)})}, {0.5f, 0.5f, 0.5f, 0.5f}},
      {"exp", {Op(14, {r0, c(2, kYYYY)})}, {4.0f, 4.0f, 4.0f, 4.0f}},
      {"log", {Op(15, {r0, c(2, kWWWW)})}, {2.0f, 2.0f, 2.0f, 2.0f}},
      {"pow", {Op(32, {r0, c(2, kYYYY), c(2, kZZZZ)})}, {8.0f, 8.0f, 8.0f, 8.0f}},
      {"frc", {Op(19, {r0, c(1, kXYZW, 1)})}, {0.75f, 0.0f, 0.5f, 0.0f}},
      {"abs", {Op(35, {r0, c(0)})}, {0.5f, 1.0f, 2.0f, 0.0f}},
      {"lrp", {Op(18, {r0, c(1, kXXXX), c(2), c(0)})}, {0.625f, -0.25f, 2.25f, 1.0f}},
      {"cmp", {Op(88, {r0, c(0), c(1), c(2)})}, {0.25f, 2.0f, -0.5f, 1.0f}},
      {"cmp on zeros", {Op(88, {r0, c(3), c(1), c(2)})}, {0.25f, 4.0f, 3.0f, 1.0f}},
      {"nrm", {Op(36, {r0, c(2)})}, {inv14, 2 * inv14, 3 * inv14, 4 * inv14}},
      {"crs",
       {Op(1, {r0, c(2)}), Op(33, {Dst(kTemp, 0, 0x7), c(0), c(2)})},
       {-7.0f, 0.5f, 2.0f, 4.0f}},
      {"sincos",
       {Op(1, {r0, c(2)}), Op(37, {Dst(kTemp, 0, 0x3), c(1, kWWWW), c(0), c(0)})},
       {std::cos(1.0f), std::sin(1.0f), 3.0f, 4.0f}},
      {"swizzle", {Op(1, {r0, c(2, 0x1B)})}, {4.0f, 3.0f, 2.0f, 1.0f}},
      {"write mask",
       {Op(1, {r0, c(2)}), Op(1, {Dst(kTemp, 0, 0xA), c(0)})},
       {1.0f, -1.0f, 3.0f, 0.0f}},
      {"saturate", {Op(1, {Dst(kTemp, 0, 0xF, 1), c(1)})}, {0.25f, 1.0f, 0.0f, 1.0f}},
      {"m3x3",
       {Op(1, {r0, c(2)}), Op(23, {Dst(kTemp, 0, 0x7), c(2), c(0)})},
       {4.5f, 6.75f, 14.0f, 4.0f}},
      {"m4x4", {Op(20, {r0, c(2), c(0)})}, {4.5f, 10.75f, 30.0f, 0.0f}},
      {"source aliasing the destination",
       {Op(1, {r0, c(2)}), Op(2, {r0, Src(kTemp, 0, 0x1B), Src(kTemp, 0)})},
       {5.0f, 5.0f, 5.0f, 5.0f}},
      {"sources in the destination read in place",
       {Op(1, {r0, c(2)}), Op(4, {r0, Src(kTemp, 0), Src(kTemp, 0), Src(kTemp, 0)})},
       {2.0f, 6.0f, 12.0f, 20.0f}},
      {"dp3 reading its destination",
       {Op(1, {r0, c(2)}), Op(8, {r0, Src(kTemp, 0), c(0)})},
       {4.5f, 4.5f, 4.5f, 4.5f}},
      {"def overrides the device constant",
       {Op(81, {Dst(kConst, 0), 0x3F800000, 0x40000000, 0x40400000, 0x40800000}),
        Op(1, {r0, c(0)})},
       {1.0f, 2.0f, 3.0f, 4.0f}},
  };
  // Each case is checked through both paths, compiled and interpreted, against the same tolerance.
  for (const InstructionCase& test : cases) {
    std::vector<Tokens> body = test.body;
    body.push_back(kOutR0);
    for (const bool interpretOnly : {false, true}) {
      const Result result = RunOnePixel(Program(body), kConstants, {0, 0, 0, 1}, interpretOnly);
      for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(result.c[k], test.expected[k], 1e-6f)
            << test.name << " component " << k << (interpretOnly ? " interpreted" : "");
      }
    }
  }
}

TEST(PixelShader, TexldFamilyAndTexkill) {
  const std::uint32_t r0 = Dst(kTemp, 0);
  const Tokens t0 = {Src(kTexture, 0)};
  const auto run = [&](std::vector<Tokens> body, std::array<float, 4> coord) {
    // The declarations must come first, since the decoder refuses texld on an undeclared t0 or s0.
    body.insert(body.begin(), {kDclT0, kDclS0});
    body.push_back(kOutR0);
    return RunOnePixel(Program(body), kConstants, coord);
  };
  // EchoTextures returns the coordinate, so a plain texld must give back u = 0.5 and v = 0.75
  // unchanged.
  const Result plain = run({Op(66, {r0, t0[0], Src(kSampler, 0)})}, {0.5f, 0.75f, 0, 2});
  EXPECT_FLOAT_EQ(plain.c[0], 0.5f);
  EXPECT_FLOAT_EQ(plain.c[1], 0.75f);
  // A temporary holding the same coordinate must sample exactly as t0 does, even when it is also
  // texld's destination.
  const Result fromDestination =
      run({Op(1, {r0, t0[0]}), Op(66, {r0, Src(kTemp, 0), Src(kSampler, 0)})}, {0.5f, 0.75f, 0, 2});
  EXPECT_FLOAT_EQ(fromDestination.c[0], 0.5f);
  EXPECT_FLOAT_EQ(fromDestination.c[1], 0.75f);
  // The added bit is the project flag (D3DSI_TEXLD_PROJECT, which the table test maps to texldp),
  // so the coordinate is divided by w = 2: 0.5 becomes 0.25 and 0.75 becomes 0.375.
  const Result projected =
      run({Op(66 | 0x10000, {r0, t0[0], Src(kSampler, 0)})}, {0.5f, 0.75f, 0, 2});
  EXPECT_FLOAT_EQ(projected.c[0], 0.25f);
  EXPECT_FLOAT_EQ(projected.c[1], 0.375f);
  // texkill on t0 discards the pixel when a coordinate component is below zero; 0.0 keeps it alive
  // while -0.01 does not.
  const Tokens kill = Op(65, {Dst(kTexture, 0)});
  const Tokens copy = Op(1, {r0, t0[0]});
  EXPECT_TRUE(run({kill, copy}, {0.0f, 0.5f, 0.0f, 1.0f}).alive);
  EXPECT_FALSE(run({kill, copy}, {0.5f, -0.01f, 0.0f, 1.0f}).alive);
}

TEST(PixelShader, GreyLevelsAtTheThresholds) {
  // The luminance sits exactly on each threshold and just below it.
  struct Case {
    float luminance;
    float level;
  };
  // Levels step at 0.25, 0.5 and 0.75, so 0.2499 must still give 0 while 0.25 gives 0.333.
  const Case cases[] = {{0.2499f, 0.0f}, {0.25f, 0.333f}, {0.4999f, 0.333f},
                        {0.5f, 0.666f},  {0.75f, 1.0f},   {1.0f, 1.0f}};
  const auto program = DecodePixelShader(kGreyLevelTokens);
  ASSERT_TRUE(program.has_value());
  for (const Case& c : cases) {
    // The texture echoes (u, v, 0.25, 1); weights (1, 0, 0) make u the luminance.
    const float weights[32][4] = {{1.0f, 0.0f, 0.0f, 0.0f}};
    PsMachine machine;
    machine.Prepare(*program, weights);
    PsVector& t0 = machine.Varying(program->texcoordSlot[0]);
    t0.c[0][0] = c.luminance;
    machine.Run(EchoTextures(), 1);
    // The grey-level program must go through the span kernel, not fall back to the interpreter.
    EXPECT_TRUE(machine.Compiled());
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(machine.ColorOutput(k)[0], c.level) << c.luminance;
  }
}

// Texels of a photo-like picture at the coordinates: gradients, a hard edge
// and noise, in steps of 1/255 as 8-bit textures give them.
class PhotoTextures : public PsTextureSource {
 public:
  void Sample(unsigned sampler, const float* const coord[4], int count, float, const float*, bool,
              PsVector& out) const override {
    for (int i = 0; i < count; ++i) {
      // NaN compares unequal to itself and maps to 0; other values are clamped to [0, 4] and
      // scaled to thousandths, so u = 0.5005 gives 500.
      const auto texel = [](float c) {
        return c == c ? static_cast<std::uint32_t>(std::clamp(c, 0.0f, 4.0f) * 1000.0f) : 0u;
      };
      const std::uint32_t x = texel(coord[0][i]), y = texel(coord[1][i]);
      // The sampler number is mixed in so that s0 and s1 return different texels at the same
      // coordinate.
      const std::uint32_t noise = (x * 0x8DA6B343u ^ y * 0xD8163841u ^ sampler) * 0x2C1B3C6Du;
      // The red gradient is x / 4 plus up to 31 of noise, wrapped to 8 bits and scaled by 1/255.
      out.c[0][i] = static_cast<float>((x / 4 + (noise >> 27)) & 255) / 255.0f;
      // Green jumps by 128 once x exceeds 500, i.e. u above 0.5, giving the hard edge.
      out.c[1][i] =
          static_cast<float>((y / 4 + (x > 500 ? 128 : 0) + (noise >> 26)) & 255) / 255.0f;
      out.c[2][i] = static_cast<float>(((x + y) / 8 + ((noise >> 8) & 15)) & 255) / 255.0f;
      out.c[3][i] = static_cast<float>((noise >> 16) & 255) / 255.0f;
    }
  }
};

// oC0 of eight spans of photo-like inputs (t0 a row of a 1000-pixel picture,
// v0 noisy colours), bit patterns in order; the last span is 37 lanes.
std::vector<std::uint32_t> RunPhotoSpans(const Tokens& tokens, const float (*constants)[4],
                                         bool interpretOnly) {
  const auto program = DecodePixelShader(tokens);
  EXPECT_TRUE(program.has_value());
  if (!program) return {};
  PsMachine machine;
  machine.Prepare(*program, constants, interpretOnly);
  // Every program used here must compile, so Compiled has to be the opposite of interpretOnly.
  EXPECT_EQ(machine.Compiled(), !interpretOnly);
  std::vector<std::uint32_t> bits;
  for (int span = 0; span < 8; ++span) {
    // The short last span checks that the kernel handles a partly filled span.
    const int count = span == 7 ? 37 : kPsLanes;
    for (int i = 0; i < count; ++i) {
      const auto noise = static_cast<std::uint32_t>((span * kPsLanes + i) * 2654435761u);
      // u steps by a thousandth per pixel across all spans, while v is fixed within a span, e.g.
      // span 3 gives 111 % 100 / 100 = 0.11.
      const float t0[4] = {(static_cast<float>(span * kPsLanes + i) + 0.5f) / 1000.0f,
                           static_cast<float>(span * 37 % 100) / 100.0f, 0.0f, 1.0f};
      // x lies in [0, 1] and y in [-0.25, 0.75], z is -0 for spans 0-3 and +0 after to exercise
      // zero signs, and w cycles -1, 0, 1 over the lanes.
      const float v0[4] = {static_cast<float>(noise >> 24) / 255.0f,
                           static_cast<float>((noise >> 16) & 255) / 255.0f - 0.25f,
                           span > 3 ? 0.0f : -0.0f, static_cast<float>(i % 3) - 1.0f};
      for (int k = 0; k < 4; ++k) {
        // Only the slots the program declares are written.
        if (program->texcoordSlot[0] >= 0)
          machine.Varying(program->texcoordSlot[0]).c[k][i] = t0[k];
        if (program->colorSlot[0] >= 0) machine.Varying(program->colorSlot[0]).c[k][i] = v0[k];
      }
    }
    machine.Run(PhotoTextures(), count);
    // For each span all lanes of channel 0 come first, then channel 1 and so on; bit patterns are
    // kept so that -0 and NaN payloads are compared exactly.
    for (int k = 0; k < 4; ++k) {
      for (int i = 0; i < count; ++i)
        bits.push_back(std::bit_cast<std::uint32_t>(machine.ColorOutput(k)[i]));
    }
  }
  return bits;
}

TEST(PixelShader, SpanKernelComputesTheInterpretersBits) {
  const auto r = [](int n, std::uint32_t mask = 0xF, std::uint32_t modifier = 0) {
    return Dst(kTemp, n, mask, modifier);
  };
  const auto t = [](int n, std::uint32_t swizzle = kXYZW, std::uint32_t modifier = 0) {
    return Src(kTemp, n, swizzle, modifier);
  };
  // Register type 1 is the colour input v0, which is declared below with the same type.
  const std::uint32_t c0 = Src(kConst, 0), v0 = Src(1, 0), s0 = Src(kSampler, 0);
  const Tokens dclV0 = Op(31, {0x80000000, Dst(1, 0)});
  const Tokens dclS1 = Op(31, {0x90000000, Dst(kSampler, 1)});
  const Tokens mixed = Program({
      kDclT0,
      dclV0,
      kDclS0,
      dclS1,
      Op(66, {r(0), Src(kTexture, 0), s0}),                    // texld r0, t0, s0
      Op(4, {r(1), t(0), c0, Src(kConst, 1, kXYZW, 1)}),       // mad r1, r0, c0, -c1
      Op(18, {r(2), t(1, kXXXX), t(0), v0}),                   // lrp r2, r1.x, r0, v0
      Op(88, {r(3), t(1, kXYZW, 1), t(2), t(0)}),              // cmp r3, -r1, r2, r0
      Op(10, {r(4), t(3), Src(kConst, 2, kYYYY)}),             // min r4, r3, c2.y
      Op(11, {r(4, 0x3), t(4), t(1, kXYZW, 0xB)}),             // max r4.xy, r4, |r1|
      Op(6, {r(5, 0x1), t(1, kWWWW)}),                         // rcp r5.x, r1.w
      Op(7, {r(5, 0x2), t(2, kZZZZ)}),                         // rsq r5.y, r2.z
      Op(19, {r(5, 0xC), t(3, kXYZW, 0xC)}),                   // frc r5.zw, -|r3|
      Op(5, {r(6, 0xF, 1), t(5), t(4)}),                       // mul_sat r6, r5, r4
      Op(9, {r(7), t(6), v0}),                                 // dp4 r7, r6, v0
      Op(2, {r(7, 0xE), t(7), t(0)}),                          // add r7.yzw, r7, r0
      Op(66, {r(8), t(2), Src(kSampler, 1)}),                  // texld r8, r2, s1
      Op(3, {r(9), t(8), t(7)}),                               // sub r9, r8, r7
      Op(4, {r(9, 0x8, 1), t(9), Src(kConst, 0, kWWWW), v0}),  // mad_sat r9.w, r9, c0.w, v0
      Op(1, {Dst(kColorOut, 0), t(9)}),
  });
  // Reads no texture at all, only v0, so the kernel is checked without any sampling.
  const Tokens colourOnly = Program({
      dclV0,
      Op(8, {r(0), v0, c0}),                       // dp3 r0, v0, c0
      Op(2, {r(0, 0x8), t(0), Src(1, 0, kWWWW)}),  // add r0.w, r0, v0.w
      Op(1, {Dst(kColorOut, 0), t(0)}),
  });
  const float luminance[32][4] = {{0.299f, 0.587f, 0.114f, 0.0f}};
  const struct {
    const char* name;
    const Tokens& tokens;
    const float (*constants)[4];
  } programs[] = {{"grey levels", kGreyLevelTokens, luminance},
                  {"mixed", mixed, kConstants},
                  {"colour only", colourOnly, kConstants}};
  for (const auto& program : programs) {
    const std::vector<std::uint32_t> compiled =
        RunPhotoSpans(program.tokens, program.constants, false);
    // The size check keeps a failed decode, which yields two empty vectors, from passing the
    // equality below.
    EXPECT_EQ(compiled.size(), (7u * kPsLanes + 37) * 4) << program.name;
    EXPECT_EQ(compiled, RunPhotoSpans(program.tokens, program.constants, true)) << program.name;
  }
}

TEST(PixelShader, DecoderRefusesMalformedStreams) {
  const std::uint32_t r0 = Dst(kTemp, 0);
  const Tokens good =
      Program({kDclT0, kDclS0, Op(66, {r0, Src(kTexture, 0), Src(kSampler, 0)}), kOutR0});
  ASSERT_TRUE(DecodePixelShader(good).has_value());
  ASSERT_TRUE(DecodePixelShader(kGreyLevelTokens).has_value());

  Tokens truncated = good;
  // Cuts the end token and the last two parameters of the final mov, leaving its length field
  // pointing past the end of the stream.
  truncated.resize(truncated.size() - 3);
  Tokens noEnd = good;
  noEnd.pop_back();
  Tokens vertex = good;
  vertex[0] = 0xFFFE0200;
  Tokens ps30 = good;
  ps30[0] = 0xFFFF0300;
  const std::vector<std::pair<const char*, Tokens>> bad = {
      {"vertex shader version", vertex},
      {"ps_3_0", ps30},
      {"truncated", truncated},
      {"no end token", noEnd},
      {"empty", {}},
      {"unknown opcode", Program({Op(12, {r0, Src(kConst, 0), Src(kConst, 1)}), kOutR0})},
      {"r12", Program({Op(1, {Dst(kTemp, 12), Src(kConst, 0)}), kOutR0})},
      {"c32", Program({Op(1, {r0, Src(kConst, 32)}), kOutR0})},
      {"oC4", Program({Op(1, {Dst(kColorOut, 4), Src(kConst, 0)})})},
      {"write to a constant", Program({Op(1, {Dst(kConst, 0), Src(kConst, 1)}), kOutR0})},
      {"undeclared t0", Program({Op(1, {r0, Src(kTexture, 0)}), kOutR0})},
      {"undeclared sampler",
       Program({kDclT0, Op(66, {r0, Src(kTexture, 0), Src(kSampler, 0)}), kOutR0})},
      {"relative address", Program({Op(1, {r0, Src(kConst, 0) | 0x2000, 0xB0000000}), kOutR0})},
      {"bias modifier", Program({Op(1, {r0, Src(kConst, 0, kXYZW, 2)}), kOutR0})},
      {"result shift", Program({Op(1, {Dst(kTemp, 0) | 0x01000000, Src(kConst, 0)}), kOutR0})},
      {"wrong length field", Program({{0x03000001, r0, Src(kConst, 0)}, kOutR0})},
      {"parameter token as instruction", Program({{r0}, kOutR0})},
      {"coissue", Program({{0x42000001, r0, Src(kConst, 0)}, kOutR0})},
  };
  // An empty optional converts to false, so each malformed stream must fail to decode.
  for (const auto& [name, tokens] : bad) EXPECT_FALSE(DecodePixelShader(tokens)) << name;
}

// Counts the validator's "read before it is written" findings.
HRESULT CountUnwrittenReads(const char*, int, DWORD, DWORD number, const char*, void* context) {
  // The context is the caller's int counter; every finding is answered with 0.
  if (number == kFindingUninitialized) ++*static_cast<int*>(context);
  return 0;
}

// Feeds a ps_2_0 stream to the validator, one instruction a call.
bool ValidatorFindsUnwrittenRead(const Tokens& tokens) {
  int found = 0;
  IDirect3DShaderValidator9* validator = Direct3DShaderValidatorCreate9();
  // The counter is handed to Begin as the callback's context.
  validator->Begin(CountUnwrittenReads, &found, 0);
  // The version token goes in alone, before any instruction.
  validator->Instruction("shader.psh", 1, tokens.data(), 1);
  for (std::size_t at = 1; at < tokens.size();) {
    // The end token is sent alone; any other instruction is its token plus the count in bits
    // 24-27, so 0x02000001 sends three tokens.
    const std::size_t length = tokens[at] == 0xFFFF ? 1 : 1 + ((tokens[at] >> 24) & 0xF);
    validator->Instruction("shader.psh", 1, tokens.data() + at, static_cast<DWORD>(length));
    at += length;
  }
  validator->End();
  validator->Release();
  // Counted after End, so findings reported when validation ends are included.
  return found > 0;
}

// r1 is written with mask `written`, then read through `swizzle` as source
// `slot` of an instruction. The validator reports the read exactly when the
// decoder zeroes r1 for it: both know what an instruction reads from one place.
TEST(PixelShader, DecoderZeroesWhatTheValidatorFindsUnwritten) {
  struct ReadCase {
    const char* name;
    std::uint32_t opcode;
    int sources;
    int slot;
    std::uint32_t swizzle;
    std::uint32_t written;
    bool unwritten;
  };
  const ReadCase cases[] = {
      {"dp2add third source reads w", D3DSIO_DP2ADD, 3, 2, kXYZW, 0x8, false},
      {"dp2add third source misses w", D3DSIO_DP2ADD, 3, 2, kXYZW, 0x1, true},
      {"dp2add third source replicates x", D3DSIO_DP2ADD, 3, 2, kXXXX, 0x1, false},
      {"dp2add first source reads xy", D3DSIO_DP2ADD, 3, 0, kXYZW, 0x3, false},
      {"dp3 reads xyz", D3DSIO_DP3, 2, 0, kXYZW, 0x3, true},
      {"rcp reads w", D3DSIO_RCP, 1, 0, kXYZW, 0x8, false},
      {"mul reads what it writes", D3DSIO_MUL, 2, 1, kXYZW, 0x7, true},
  };
  for (const ReadCase& c : cases) {
    Tokens params = {Dst(kTemp, 0)};
    for (int k = 0; k < c.sources; ++k) {
      // Only the chosen slot reads r1; the other sources read constants, which are always defined.
      params.push_back(k == c.slot ? Src(kTemp, 1, c.swizzle) : Src(kConst, k));
    }
    const Tokens tokens =
        Program({Op(1, {Dst(kTemp, 1, c.written), Src(kConst, 3)}), Op(c.opcode, params), kOutR0});
    const auto program = DecodePixelShader(tokens);
    ASSERT_TRUE(program.has_value()) << c.name;
    // A non-empty zeroedSlots means the decoder found a component read that was never written.
    EXPECT_EQ(!program->zeroedSlots.empty(), c.unwritten) << c.name;
    EXPECT_EQ(ValidatorFindsUnwrittenRead(tokens), c.unwritten) << c.name;
  }
}

}  // namespace
