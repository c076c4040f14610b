// Shader token streams from arbitrary bytes: the ps_2_0 decoder and the
// validator must take anything, and whatever the decoder accepts must run.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "d3d/soft/shading/ps_machine.h"
#include "d3d/soft/shading/ps_program.h"
#include "d3d/soft/validation/soft_shader_validator.h"

namespace {

// A texture source whose sample is half the coordinate, component by component, so shaders that
// sample run deterministically without any texture data.
class ConstantTextures : public d3dsoft::PsTextureSource {
 public:
  void Sample(unsigned, const float* const coord[4], int count, float, const float*, bool,
              d3dsoft::PsVector& out) const override {
    for (int k = 0; k < 4; ++k) {
      // Only the first `count` lanes of each of the four components are written; the sampler index
      // and other arguments are ignored.
      for (int i = 0; i < count; ++i) out.c[k][i] = coord[k][i] * 0.5f;
    }
  }
};

// Discards every message the validator reports.
HRESULT Ignore(const char*, int, DWORD, DWORD, const char*, void*) {
  return 0;
}

void Validate(const std::vector<DWORD>& tokens) {
  IDirect3DShaderValidator9* validator = Direct3DShaderValidatorCreate9();
  validator->Begin(Ignore, nullptr, 0);
  std::size_t at = 0;
  while (at < tokens.size()) {
    // The version token alone, then one instruction per call as the
    // assembler hands them over.
    std::size_t length = at == 0 ? 1 : 1 + ((tokens[at] >> 24) & 0xF);
    // An instruction token's bits 24-27 count its operand words, so 0x02000001 gives 3 words; a
    // comment token instead carries its size in bits 16-30, so 0x0003FFFE gives 4 words.
    if ((tokens[at] & 0xFFFF) == 0xFFFE) length = 1 + ((tokens[at] >> 16) & 0x7FFF);
    // Keeps a length read from the bytes inside the stream: with 2 words left and a header
    // claiming 16, only 2 are passed.
    length = std::min(length, tokens.size() - at);
    validator->Instruction("fuzz", 1, tokens.data() + at, static_cast<DWORD>(length));
    at += length;
  }
  validator->End();
  validator->Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A trailing 1 to 3 bytes are dropped; the copy is skipped when empty because data() may then be
  // null.
  std::vector<DWORD> tokens(size / 4);
  if (!tokens.empty()) std::memcpy(tokens.data(), data, tokens.size() * 4);
  Validate(tokens);
  // The decoder sees the same words whatever the validator reported.
  const auto program = d3dsoft::DecodePixelShader(tokens);
  if (!program) return 0;
  // Register r, component k holds (r - k) / 4, so c3.y is 0.5.
  float constants[32][4];
  for (int r = 0; r < 32; ++r) {
    for (int k = 0; k < 4; ++k) constants[r][k] = static_cast<float>(r - k) * 0.25f;
  }
  d3dsoft::PsMachine machine;
  machine.Prepare(*program, constants);
  for (int slot = 0; slot < program->varyingSlots; ++slot) {
    d3dsoft::PsVector& v = machine.Varying(slot);
    for (int k = 0; k < 4; ++k) {
      // Lane i of component k gets (i - k) / 10, so lanes differ.
      for (int i = 0; i < d3dsoft::kPsLanes; ++i) v.c[k][i] = static_cast<float>(i - k) * 0.1f;
    }
  }
  machine.Run(ConstantTextures(), d3dsoft::kPsLanes);
  return 0;
}
