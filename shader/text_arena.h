// TextArena: storage for the text of identifiers, strings, include names and
// text built while expanding macros. Pieces are never freed one by one; the
// whole arena goes when the preprocessor that owns it is destroyed.
#pragma once

#include <cstddef>

class TextArena {
 public:
  TextArena() = default;
  TextArena(const TextArena&) = delete;
  TextArena& operator=(const TextArena&) = delete;
  ~TextArena();

  // Returns size bytes, or null when memory runs out.
  char* Allocate(std::size_t size);
  // A zero-terminated copy of length bytes, or null when memory runs out.
  char* Copy(const char* text, std::size_t length);

 private:
  struct Block {
    Block* next;
  };
  char* AllocateBlock(std::size_t size);

  Block* blocks_ = nullptr;
  char* free_ = nullptr;
  std::size_t freeBytes_ = 0;
};
