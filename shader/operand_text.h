// Parameter tokens (destination, source, relative address, predicate) as the
// assembler writes them, turned back into operand text: register name and
// number, modifiers, write mask or swizzle. Every token is checked against
// what the assembler can write in the version; anything else is a
// StreamFault at the token's offset.
#pragma once

#include <cstdint>
#include <string>

// Where an operand's tokens come from: the stream and the next unread token.
// Reading past limit is a fault: the instruction runs out of tokens.
struct OperandCursor {
  const std::uint32_t* tokens;
  std::uint32_t next;
  std::uint32_t limit;
  int column;
  const char* shortage;  // what running out of tokens means here

  std::uint32_t Take();
};

// What kind of source the instruction reads; vs_1_1 scalar instructions read
// .w unless told otherwise, so their identity swizzle has no text.
enum class SourceUse { Plain, Vs11Scalar };

// Appends the destination of an instruction; resultModifiers receives the
// token's result modifier and shift bits (written as mnemonic suffixes).
// matrixRows is set for vs_1_1's m4x3, m3x3 and m3x2, whose full write mask
// the assembler narrows.
void AppendDestination(OperandCursor& cursor, bool matrixRows, std::string& out,
                       std::uint32_t* resultModifiers);
void AppendSource(OperandCursor& cursor, SourceUse use, std::string& out);
// "(p0) ", "(!p0.x) ".
void AppendPredicate(OperandCursor& cursor, std::string& out);
