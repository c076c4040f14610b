// Field access for Direct3D 9 shader tokens: instruction, parameter and
// special tokens of vertex and pixel shader streams.
#pragma once

#include <cstdint>

namespace d3dsoft {

namespace shader_tokens {

// Each helper below masks one field out of a 32-bit token.
constexpr std::uint32_t kEndToken = 0x0000FFFF;
constexpr std::uint32_t kCommentOpcode = 0xFFFE;
constexpr std::uint32_t kPixelVersionTag = 0xFFFF0000;
constexpr std::uint32_t kVertexVersionTag = 0xFFFE0000;

// Register types (the D3DSPR_* values).
enum RegisterType : int {
  kTemp = 0,
  kInput = 1,
  kConst = 2,
  kAddrOrTexture = 3,
  kRastOut = 4,
  kAttrOut = 5,
  kTexCrdOut = 6,
  kConstInt = 7,
  kColorOut = 8,
  kDepthOut = 9,
  kSampler = 10,
  kConst2 = 11,
  kConst3 = 12,
  kConst4 = 13,
  kConstBool = 14,
  kLoop = 15,
  kTempFloat16 = 16,
  kMiscType = 17,
  kLabel = 18,
  kPredicate = 19,
};

constexpr std::uint32_t Opcode(std::uint32_t token) {
  return token & 0xFFFF;
}
constexpr std::uint32_t SpecificControl(std::uint32_t token) {
  return (token >> 16) & 0xFF;
}
// Bits 24 to 27 hold the token count of the instruction's operands. HasLengthField tells which
// versions fill them in.
constexpr std::uint32_t InstructionLength(std::uint32_t token) {
  return (token >> 24) & 0xF;
}
constexpr bool IsPredicated(std::uint32_t token) {
  return (token & 0x10000000) != 0;
}
constexpr bool IsCoissued(std::uint32_t token) {
  return (token & 0x40000000) != 0;
}
constexpr std::uint32_t CommentLength(std::uint32_t token) {
  // Bits 16 to 30 hold the number of tokens the comment block spans after this token.
  return (token >> 16) & 0x7FFF;
}

constexpr bool IsParameter(std::uint32_t token) {
  return (token & 0x80000000) != 0;
}
constexpr int RegType(std::uint32_t token) {
  // Joins bits 28 to 30 with bits 11 and 12 moved down to bits 3 and 4. For example, bits 28 to 30
  // equal to 2 with bit 11 set give 2|8 = 10, which is kSampler.
  return static_cast<int>(((token >> 28) & 7) | ((token >> 8) & 0x18));
}
constexpr std::uint32_t RegNumber(std::uint32_t token) {
  // Bits 0 to 10 only, so the type bits at 11 and 12 do not leak into the number.
  return token & 0x7FF;
}
constexpr bool IsRelative(std::uint32_t token) {
  return (token & 0x2000) != 0;
}
constexpr std::uint32_t WriteMask(std::uint32_t token) {
  return (token >> 16) & 0xF;
}
constexpr std::uint32_t ResultModifier(std::uint32_t token) {
  // The result modifier and the shift of destination tokens share their bit layout with the source
  // modifier of source tokens. Which helper applies depends on whether the parameter is a
  // destination or a source.
  return (token >> 20) & 0xF;
}
constexpr std::uint32_t ResultShift(std::uint32_t token) {
  return (token >> 24) & 0xF;
}
// Same bits 24 to 27 as ResultShift. The field is read this way only on source tokens.
constexpr std::uint32_t SourceModifier(std::uint32_t token) {
  return (token >> 24) & 0xF;
}
constexpr unsigned SwizzleComponent(std::uint32_t token, int k) {
  // Component k takes two bits starting at bit 16. For example, k=3 reads bits 22 and 23.
  return (token >> (16 + 2 * k)) & 3;
}
// Texture type of a sampler declaration token (2 2d, 3 cube, 4 volume).
constexpr std::uint32_t SamplerTextureType(std::uint32_t declToken) {
  return (declToken >> 27) & 0xF;
}

constexpr std::uint32_t kResultSaturate = 0x1;
constexpr std::uint32_t kResultPartialPrecision = 0x2;
constexpr std::uint32_t kResultCentroid = 0x4;

}  // namespace shader_tokens

}  // namespace d3dsoft
