// Field access for Direct3D 9 shader tokens: instruction, parameter and
// special tokens of vertex and pixel shader streams. The encoding itself is
// d3d/d3d9_shader_tokens.h; these read its fields as small numbers.
#pragma once

#include <cstdint>

#include "d3d/d3d9_shader_tokens.h"

namespace d3dsoft {

namespace shader_tokens {

constexpr std::uint32_t kEndToken = D3DPS_END();
constexpr std::uint32_t kCommentOpcode = D3DSIO_COMMENT;

// Register types, by the names the runtime's code uses for them.
enum RegisterType : int {
  kTemp = D3DSPR_TEMP,
  kInput = D3DSPR_INPUT,
  kConst = D3DSPR_CONST,
  kAddrOrTexture = D3DSPR_ADDR,
  kRastOut = D3DSPR_RASTOUT,
  kAttrOut = D3DSPR_ATTROUT,
  kTexCrdOut = D3DSPR_TEXCRDOUT,
  kConstInt = D3DSPR_CONSTINT,
  kColorOut = D3DSPR_COLOROUT,
  kDepthOut = D3DSPR_DEPTHOUT,
  kSampler = D3DSPR_SAMPLER,
  kConst2 = D3DSPR_CONST2,
  kConst3 = D3DSPR_CONST3,
  kConst4 = D3DSPR_CONST4,
  kConstBool = D3DSPR_CONSTBOOL,
  kLoop = D3DSPR_LOOP,
  kTempFloat16 = D3DSPR_TEMPFLOAT16,
  kMiscType = D3DSPR_MISCTYPE,
  kLabel = D3DSPR_LABEL,
  kPredicate = D3DSPR_PREDICATE,
};

// Parameter tokens (the dcl token among them) have the top bit set.
constexpr std::uint32_t kParameterBit = 0x80000000;

constexpr std::uint32_t Opcode(std::uint32_t token) {
  return token & D3DSI_OPCODE_MASK;
}
constexpr std::uint32_t SpecificControl(std::uint32_t token) {
  return (token & D3DSI_SPECIFIC_CONTROL_MASK) >> 16;
}
constexpr std::uint32_t InstructionLength(std::uint32_t token) {
  return (token & D3DSI_INSTLENGTH_MASK) >> D3DSI_INSTLENGTH_SHIFT;
}
constexpr bool IsPredicated(std::uint32_t token) {
  return (token & D3DSHADER_INSTRUCTION_PREDICATED) != 0;
}
constexpr bool IsCoissued(std::uint32_t token) {
  return (token & D3DSI_COISSUE) != 0;
}
constexpr std::uint32_t CommentLength(std::uint32_t token) {
  return (token & D3DSI_COMMENTSIZE_MASK) >> D3DSI_COMMENTSIZE_SHIFT;
}

constexpr bool IsParameter(std::uint32_t token) {
  return (token & kParameterBit) != 0;
}
constexpr int RegType(std::uint32_t token) {
  return static_cast<int>(((token & D3DSP_REGTYPE_MASK) >> D3DSP_REGTYPE_SHIFT) |
                          ((token & D3DSP_REGTYPE_MASK2) >> D3DSP_REGTYPE_SHIFT2));
}
constexpr std::uint32_t RegNumber(std::uint32_t token) {
  return token & D3DSP_REGNUM_MASK;
}
constexpr bool IsRelative(std::uint32_t token) {
  return (token & D3DSHADER_ADDRESSMODE_MASK) != 0;
}
constexpr std::uint32_t WriteMask(std::uint32_t token) {
  return (token & D3DSP_WRITEMASK_ALL) >> 16;
}
constexpr std::uint32_t ResultModifier(std::uint32_t token) {
  return (token & D3DSP_DSTMOD_MASK) >> D3DSP_DSTMOD_SHIFT;
}
constexpr std::uint32_t ResultShift(std::uint32_t token) {
  return (token & D3DSP_DSTSHIFT_MASK) >> D3DSP_DSTSHIFT_SHIFT;
}
constexpr std::uint32_t SourceModifier(std::uint32_t token) {
  return (token & D3DSP_SRCMOD_MASK) >> D3DSP_SRCMOD_SHIFT;
}
constexpr unsigned SwizzleComponent(std::uint32_t token, int k) {
  return (token >> (D3DSP_SWIZZLE_SHIFT + 2 * k)) & 3;
}
// Texture type of a sampler declaration token (2 2d, 3 cube, 4 volume).
constexpr std::uint32_t SamplerTextureType(std::uint32_t declToken) {
  return (declToken & D3DSP_TEXTURETYPE_MASK) >> D3DSP_TEXTURETYPE_SHIFT;
}

// ResultModifier bits.
constexpr std::uint32_t kResultSaturate = D3DSPDM_SATURATE >> D3DSP_DSTMOD_SHIFT;
constexpr std::uint32_t kResultPartialPrecision = D3DSPDM_PARTIALPRECISION >> D3DSP_DSTMOD_SHIFT;

}  // namespace shader_tokens

}  // namespace d3dsoft
