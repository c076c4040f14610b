/*
 * Bump allocator: small pieces are cut from the newest 64 KiB block, larger ones get a block of
 * their own, and every block is linked through a header so the destructor frees them all at once.
 */
#include "shader/text_arena.h"

#include <cstdlib>
#include <cstring>

namespace {
// Small pieces are cut from blocks of this size; larger ones get a block each.
constexpr std::size_t BlockSize = 64 * 1024;
constexpr std::size_t LargePiece = BlockSize / 4;
}  // namespace

TextArena::~TextArena() {
  while (blocks_ != nullptr) {
    Block* next = blocks_->next;
    std::free(blocks_);
    blocks_ = next;
  }
}

char* TextArena::AllocateBlock(std::size_t size) {
  // Rejects sizes whose sum with the header would overflow size_t.
  if (size > static_cast<std::size_t>(-1) - sizeof(Block)) return nullptr;
  auto* block = static_cast<Block*>(std::malloc(sizeof(Block) + size));
  if (block == nullptr) return nullptr;
  block->next = blocks_;
  blocks_ = block;
  // The caller's bytes start just past the Block header.
  return reinterpret_cast<char*>(block + 1);
}

char* TextArena::Allocate(std::size_t size) {
  if (size > LargePiece) return AllocateBlock(size);
  // A piece that does not fit abandons the rest of the current block, e.g. 100 bytes left and 200
  // asked wastes those 100.
  if (size > freeBytes_) {
    char* block = AllocateBlock(BlockSize);
    if (block == nullptr) return nullptr;
    free_ = block;
    freeBytes_ = BlockSize;
  }
  char* piece = free_;
  free_ += size;
  freeBytes_ -= size;
  return piece;
}

char* TextArena::Copy(const char* text, std::size_t length) {
  // Keeps length + 1 below from wrapping to 0.
  if (length == static_cast<std::size_t>(-1)) return nullptr;
  char* copy = Allocate(length + 1);
  if (copy == nullptr) return nullptr;
  // Skipped for length 0, so text may then be null.
  if (length != 0) std::memcpy(copy, text, length);
  copy[length] = 0;
  return copy;
}
