// Comment blocks of a token stream as assembly comments: the debug
// information block (tag DBUG) becomes the source position of each
// instruction; any other block, or a debug block whose fields do not hold
// together, becomes a hex dump.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Where one instruction came from, by the byte offset of its instruction
// token in the stream.
struct SourceLine {
  std::uint32_t tokenOffset;
  std::uint32_t line;
  std::string fileName;  // empty when the source had no name
};

// The source positions of one stream, sorted by token offset.
class SourceLines {
 public:
  // The position of the instruction at byte offset, or null.
  const SourceLine* Find(std::uint32_t tokenOffset) const;
  void Add(std::vector<SourceLine> lines);

 private:
  std::vector<SourceLine> lines_;
};

// Appends the comment lines for the block whose payload (the size tokens
// after the comment token) starts at payload; a debug block also adds its
// positions to lines.
void AppendCommentBlock(const std::uint32_t* payload, std::uint32_t size, std::string& out,
                        SourceLines& lines);

// Appends "  // file(line)" or "  // line N" for one instruction.
void AppendSourcePosition(const SourceLine& line, std::string& out);
