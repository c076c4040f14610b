// TokenBuffer: the shader token stream as the assembler writes it. It grows
// geometrically, remembers how many tokens the runtime validator has seen, and
// takes the debug comment block behind the version token at the end.
#pragma once

#include <cstdint>
#include <memory>

#include "include/result_buffer.h"
#include "platform/win32_types.h"

class PayloadBuilder;

class TokenBuffer {
 public:
  // Makes room for n more tokens; E_OUTOFMEMORY when that fails.
  HRESULT ReserveTokens(std::uint32_t n);
  HRESULT AppendToken(std::uint32_t value);
  // Writes one token into room made by ReserveTokens.
  void Write(std::uint32_t value) { tokens_[count_++] = value; }

  std::uint32_t Count() const { return count_; }
  const std::uint32_t* Tokens() const { return tokens_.get(); }

  // Tokens from the start already handed to the validator or exempt from it.
  std::uint32_t ValidatedCount() const { return validatedCount_; }
  void MarkAllValidated() { validatedCount_ = count_; }

  // Writes the finished comment block directly behind the version token; the
  // block is never validated.
  HRESULT InsertBehindVersion(const PayloadBuilder& builder);
  // A new ResultBuffer holding the tokens as bytes.
  HRESULT CopyTokensOut(ResultBuffer** out) const;

 private:
  std::unique_ptr<std::uint32_t[]> tokens_;
  std::uint32_t count_ = 0;
  std::uint32_t capacity_ = 0;
  std::uint32_t validatedCount_ = 0;
};
