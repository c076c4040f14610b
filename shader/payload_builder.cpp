/*
 * Builds the payload of one comment block. AddPiece reserves each piece at the next 4-byte
 * boundary, or right after the last piece if it is unaligned. An identical shareable piece reuses
 * the earlier offset. WriteComment writes the comment opcode and tag, then lays the pieces out
 * again in the same order with the same alignment rule. That is why the offsets AddPiece returned
 * match where the bytes land, with filler bytes in every gap.
 */
#include "shader/payload_builder.h"

#include <cstring>
#include <new>

#include "d3d/d3d9_shader_tokens.h"

namespace {

constexpr std::uint8_t Filler = 0xAB;
constexpr std::uint32_t CommentOpcode = D3DSIO_COMMENT;
// Pieces past this payload size could not be written into any comment.
constexpr std::uint64_t MaxPayloadBytes = std::uint64_t{1} << 32;

std::uint64_t AlignedTo4(std::uint64_t size) {
  return (size + 3) & ~std::uint64_t{3};
}

}  // namespace

const PayloadBuilder::Piece* PayloadBuilder::FindShared(const void* data,
                                                        std::uint32_t size) const {
  for (const Piece& piece : pieces_) {
    if ((piece.flags & PieceShareable) != 0 && piece.size == size &&
        (size == 0 || std::memcmp(piece.data, data, size) == 0)) {
      return &piece;
    }
  }
  return nullptr;
}

HRESULT PayloadBuilder::AddPiece(const void* data, std::uint32_t size, std::uint32_t flags,
                                 std::uint32_t* offset) {
  // PieceTextSize marks a zero-terminated string, whose size then includes the terminator: "ab"
  // takes 3 bytes.
  if (size == PieceTextSize) {
    if (data == nullptr) return E_FAIL;
    size = static_cast<std::uint32_t>(std::strlen(static_cast<const char*>(data)) + 1);
  }
  if (size != 0 && data == nullptr) return E_FAIL;
  // Copied pieces are always made shareable; a kept pointer is shared only when its flags ask for
  // it.
  if ((flags & PieceKeepPointer) == 0) flags |= PieceShareable;
  if ((flags & PieceShareable) != 0) {
    if (const Piece* shared = FindShared(data, size)) {
      *offset = shared->offset;
      return S_OK;
    }
  }
  const std::uint64_t start =
      (flags & PieceUnaligned) != 0 ? payloadSize_ : AlignedTo4(payloadSize_);
  // Refusing here keeps every start and end within 32 bits, so the casts to uint32_t below cannot
  // truncate.
  if (start + size >= MaxPayloadBytes) return E_OUTOFMEMORY;
  Piece piece{static_cast<const std::uint8_t*>(data), size, flags,
              static_cast<std::uint32_t>(start), nullptr};
  if ((flags & PieceKeepPointer) == 0) {
    // A size of 0 still allocates one byte, so copy is never null for a piece that is kept.
    piece.copy.reset(new (std::nothrow) std::uint8_t[size == 0 ? 1 : size]);
    if (!piece.copy) return E_OUTOFMEMORY;
    if (size != 0) std::memcpy(piece.copy.get(), data, size);
    piece.data = piece.copy.get();
  }
  pieces_.push_back(std::move(piece));
  payloadSize_ = start + size;
  *offset = static_cast<std::uint32_t>(start);
  return S_OK;
}

std::uint32_t PayloadBuilder::SizeInTokens() const {
  // Two tokens hold the opcode and the tag, and the payload is rounded up to whole tokens: 5 bytes
  // give 2 + 2 = 4.
  const std::uint64_t tokens = (payloadSize_ + 3) / 4 + 2;
  return tokens > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(tokens);
}

HRESULT PayloadBuilder::WriteComment(std::uint32_t* destination, std::uint32_t n) const {
  const std::uint32_t size = SizeInTokens();
  if (n == 0xFFFFFFFF) n = size;
  // With 0xFFFFFFFF, n is the exact size. A larger n is padded with filler up to MaxCommentTokens.
  if (n < size || n > MaxCommentTokens) return E_FAIL;
  // The length field counts the tokens after the opcode token, so it is n - 1.
  destination[0] = CommentOpcode | ((n - 1) << 16);
  destination[1] = tag_;
  std::uint8_t* payload = reinterpret_cast<std::uint8_t*>(destination + 2);
  const std::size_t payloadBytes = std::size_t{n - 2} * 4;
  std::size_t written = 0;
  for (const Piece& piece : pieces_) {
    const std::size_t start = (piece.flags & PieceUnaligned) != 0 ? written : AlignedTo4(written);
    // These alignment steps replay the ones in AddPiece, so each piece lands at the offset it was
    // given.
    std::memset(payload + written, Filler, start - written);
    if (piece.size != 0) std::memcpy(payload + start, piece.data, piece.size);
    written = start + piece.size;
  }
  std::memset(payload + written, Filler, payloadBytes - written);
  return S_OK;
}
