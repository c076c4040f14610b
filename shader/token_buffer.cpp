/*
 * Keeps the assembled tokens in one array that doubles from 256 entries up to 2^28, tracks how far
 * the validator has seen, and can splice a comment block in after the version token and copy the
 * whole stream into a ResultBuffer.
 */
#include "shader/token_buffer.h"

#include <cstring>
#include <new>

#include "shader/payload_builder.h"

namespace {

constexpr std::uint32_t InitialCapacity = 256;
// A stream of this many tokens is 1 GiB; no shader comes near it.
constexpr std::uint64_t MaxTokens = std::uint64_t{1} << 28;

}  // namespace

HRESULT TokenBuffer::ReserveTokens(std::uint32_t n) {
  // Summed in 64 bits so count_ + n cannot wrap; capacity stays a power of two no larger than
  // MaxTokens, so it fits the 32-bit field.
  const std::uint64_t needed = std::uint64_t{count_} + n;
  if (needed <= capacity_) return S_OK;
  if (needed > MaxTokens) return E_OUTOFMEMORY;
  std::uint64_t capacity = capacity_ == 0 ? InitialCapacity : capacity_;
  while (capacity < needed) capacity *= 2;
  std::unique_ptr<std::uint32_t[]> grown(new (std::nothrow) std::uint32_t[capacity]);
  if (!grown) return E_OUTOFMEMORY;
  if (count_ != 0) std::memcpy(grown.get(), tokens_.get(), count_ * sizeof(std::uint32_t));
  tokens_ = std::move(grown);
  capacity_ = static_cast<std::uint32_t>(capacity);
  return S_OK;
}

HRESULT TokenBuffer::AppendToken(std::uint32_t value) {
  const HRESULT hr = ReserveTokens(1);
  if (FAILED(hr)) return hr;
  Write(value);
  return S_OK;
}

HRESULT TokenBuffer::InsertBehindVersion(const PayloadBuilder& builder) {
  const std::uint32_t size = builder.SizeInTokens();
  HRESULT hr = ReserveTokens(size);
  if (FAILED(hr)) return hr;
  // Expects the version token at index 0; the tokens after it move up by size and the block fills
  // the gap.
  std::uint32_t* behindVersion = tokens_.get() + 1;
  std::memmove(behindVersion + size, behindVersion, (count_ - 1) * sizeof(std::uint32_t));
  hr = builder.WriteComment(behindVersion, size);
  if (FAILED(hr)) return hr;
  count_ += size;
  // Marks the block, and anything not yet validated, as seen, so ValidateNewTokens sends nothing
  // more.
  MarkAllValidated();
  return S_OK;
}

HRESULT TokenBuffer::CopyTokensOut(ResultBuffer** out) const {
  ResultBuffer* buffer = nullptr;
  // At most 2^28 tokens, so the byte count (2^30) fits in 32 bits.
  const HRESULT hr = CreateResultBuffer(count_ * sizeof(std::uint32_t), &buffer);
  if (FAILED(hr)) return hr;
  if (count_ != 0) std::memcpy(buffer->GetData(), tokens_.get(), count_ * sizeof(std::uint32_t));
  *out = buffer;
  return S_OK;
}
