// StreamFault: why a token stream cannot be turned back into assembly text,
// and where: the offset (in tokens from the stream's start) of the token at
// fault. The disassembler throws it and its entry point reports it.
#pragma once

#include <cstdint>
#include <string>

struct StreamFault {
  std::uint32_t token;
  std::string what;
};

// Throws the fault at token with a printf-formatted description.
[[noreturn]] void FailAt(std::uint32_t token, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
