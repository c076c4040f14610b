// PayloadBuilder: a comment block of the token stream under construction.
// Pieces are added one after another (4-byte aligned unless asked not to),
// identical shareable pieces are stored once, and WriteComment lays out the
// comment token, the four-character tag and the pieces with 0xAB filler.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/win32_types.h"

// Piece flags. Kept data must outlive the builder.
constexpr std::uint32_t PieceKeepPointer = 0x1;  // keep the caller's pointer, no copy
constexpr std::uint32_t PieceShareable = 0x2;    // a later identical piece reuses this one
constexpr std::uint32_t PieceUnaligned = 0x4;    // no 4-byte alignment before the piece

// Size argument of AddPiece meaning: the zero-terminated text at data.
constexpr std::uint32_t PieceTextSize = 0xFFFFFFFF;
// Largest comment block, in tokens, the stream format can hold.
constexpr std::uint32_t MaxCommentTokens = 0x8000;

class PayloadBuilder {
 public:
  explicit PayloadBuilder(std::uint32_t tag) : tag_(tag) {}
  PayloadBuilder(const PayloadBuilder&) = delete;
  PayloadBuilder& operator=(const PayloadBuilder&) = delete;

  // Adds a piece and stores its byte offset in the payload in offset.
  HRESULT AddPiece(const void* data, std::uint32_t size, std::uint32_t flags,
                   std::uint32_t* offset);
  // Comment token and tag included.
  std::uint32_t SizeInTokens() const;
  // Writes the block as n tokens (0xFFFFFFFF: its own size).
  HRESULT WriteComment(std::uint32_t* destination, std::uint32_t n) const;

 private:
  struct Piece {
    const std::uint8_t* data;
    std::uint32_t size;
    std::uint32_t flags;
    std::uint32_t offset;
    std::unique_ptr<std::uint8_t[]> copy;  // when the builder copied the data
  };
  const Piece* FindShared(const void* data, std::uint32_t size) const;

  std::uint32_t tag_;
  std::uint64_t payloadSize_ = 0;
  std::vector<Piece> pieces_;
};
