// ReadWriteMask and ReadSwizzle: the text after the dot of an operand (.xyz,
// .rgba, .wzyx) as write-mask or swizzle bits. Errors are reported (2003,
// 2004) at the suffix token and give 0.
#pragma once

#include <cstdint>

#include "shader/shader_assembler.h"

std::uint32_t ReadWriteMask(ShaderAssembler& assembler, const TokenRecord& suffix);
std::uint32_t ReadSwizzle(ShaderAssembler& assembler, const TokenRecord& suffix);
