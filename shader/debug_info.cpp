/*
 * Builds the debug information comment block from the assembler's recorded statement lines and
 * inserts it behind the version token. DebugBlock collects pieces in a PayloadBuilder: the 10-word
 * header first, then the file name and line tables, then the entry point, source text and creator
 * text. Each piece's payload offset is written into a header field. Build must run before Insert,
 * which checks the block size and shifts every line's token offset by it.
 */
#include "shader/debug_info.h"

#include <array>
#include <vector>

#include "shader/payload_builder.h"

namespace {

constexpr std::uint32_t DebugTag = 0x47554244;  // "DBUG" in stream order
constexpr std::uint32_t HeaderSize = 40;
constexpr std::uint16_t NoFile = 0xFFFF;
constexpr std::uint32_t DebugInfoTooLarge = 2030;
constexpr char CreatorText[] = "Lumagrid Shader Assembler";

// Header fields, as indexes of 32-bit words.
enum HeaderField {
  FieldSize = 0,
  FieldCreator = 1,
  FieldSource = 2,
  FieldFileCount = 3,
  FieldFileTable = 4,
  FieldLineCount = 5,
  FieldLineTable = 6,
  FieldEntryPoint = 9,
};

struct LineEntry {
  std::uint16_t line;
  std::uint16_t file;
  std::uint32_t offset;
};
static_assert(sizeof(LineEntry) == 8);

class DebugBlock {
 public:
  explicit DebugBlock(ShaderAssembler& assembler) : assembler_(assembler), builder_(DebugTag) {}
  HRESULT Build();
  HRESULT Insert();

 private:
  HRESULT AddLines();
  HRESULT FileIndex(const char* fileName, std::uint16_t* index);
  HRESULT AddTexts();

  ShaderAssembler& assembler_;
  PayloadBuilder builder_;
  // Ten words, the first set to 40 and the rest zero; a field stays zero when its piece is absent.
  std::array<std::uint32_t, 10> header_{HeaderSize};
  std::vector<std::uint32_t> fileOffsets_;
  std::vector<LineEntry> lines_;
};

// Numbers file names in order of first appearance from the newest statement.
HRESULT DebugBlock::FileIndex(const char* fileName, std::uint16_t* index) {
  std::uint32_t offset = 0;
  const HRESULT hr = builder_.AddPiece(fileName, PieceTextSize,
                                       PieceKeepPointer | PieceShareable | PieceUnaligned, &offset);
  if (FAILED(hr)) return hr;
  std::size_t i = 0;
  while (i < fileOffsets_.size() && fileOffsets_[i] != offset) ++i;
  if (i == fileOffsets_.size()) fileOffsets_.push_back(offset);
  *index = static_cast<std::uint16_t>(i);
  return S_OK;
}

HRESULT DebugBlock::AddLines() {
  const std::vector<StatementLine>& statements = assembler_.statementLines;
  lines_.resize(statements.size());
  for (std::size_t i = statements.size(); i-- > 0;) {
    const StatementLine& statement = statements[i];
    LineEntry& entry = lines_[i];
    entry = {static_cast<std::uint16_t>(statement.line), NoFile, statement.tokenOffset};
    if (statement.fileName == nullptr) continue;
    const HRESULT hr = FileIndex(statement.fileName, &entry.file);
    if (FAILED(hr)) return hr;
  }
  HRESULT hr = S_OK;
  if (!fileOffsets_.empty()) {
    header_[FieldFileCount] = static_cast<std::uint32_t>(fileOffsets_.size());
    // The file table holds one 32-bit payload offset per name, in FileIndex's index order.
    hr = builder_.AddPiece(fileOffsets_.data(), header_[FieldFileCount] * 4, PieceKeepPointer,
                           &header_[FieldFileTable]);
    if (FAILED(hr)) return hr;
  }
  if (lines_.empty()) return S_OK;
  header_[FieldLineCount] = static_cast<std::uint32_t>(lines_.size());
  return builder_.AddPiece(lines_.data(), header_[FieldLineCount] * sizeof(LineEntry),
                           PieceKeepPointer, &header_[FieldLineTable]);
}

HRESULT DebugBlock::AddTexts() {
  HRESULT hr = S_OK;
  if (assembler_.entryPoint != nullptr) {
    hr = builder_.AddPiece(assembler_.entryPoint, PieceTextSize,
                           PieceKeepPointer | PieceShareable | PieceUnaligned,
                           &header_[FieldEntryPoint]);
    if (FAILED(hr)) return hr;
  }
  if (assembler_.sourceText != nullptr) {
    static const char zero = 0;
    std::uint32_t ignored = 0;
    hr = builder_.AddPiece(assembler_.sourceText, assembler_.sourceLength,
                           PieceKeepPointer | PieceUnaligned, &header_[FieldSource]);
    if (SUCCEEDED(hr))
      hr = builder_.AddPiece(&zero, 1, PieceKeepPointer | PieceUnaligned, &ignored);
    if (FAILED(hr)) return hr;
  }
  // sizeof includes the terminator of the creator text.
  return builder_.AddPiece(CreatorText, sizeof CreatorText, PieceKeepPointer | PieceUnaligned,
                           &header_[FieldCreator]);
}

HRESULT DebugBlock::Build() {
  std::uint32_t ignored = 0;
  // The header piece is added before AddLines and AddTexts write its fields, just as Insert edits
  // lines_ after they were added.
  HRESULT hr = builder_.AddPiece(header_.data(), HeaderSize, PieceKeepPointer, &ignored);
  if (SUCCEEDED(hr)) hr = AddLines();
  if (SUCCEEDED(hr)) hr = AddTexts();
  return hr;
}

HRESULT DebugBlock::Insert() {
  const std::uint32_t size = builder_.SizeInTokens();
  // A block larger than MaxCommentTokens is dropped with a warning, and the assembly still
  // succeeds.
  if (size > MaxCommentTokens) {
    ReportWarning(assembler_, &assembler_.current, DebugInfoTooLarge,
                  "debug info exceeds maximum comment size; no debug info emitted");
    return S_OK;
  }
  // Offsets were taken before the block existed; it moves every instruction.
  for (LineEntry& entry : lines_) entry.offset += size * 4;
  return assembler_.tokens.InsertBehindVersion(builder_);
}

}  // namespace

HRESULT InsertDebugInfo(ShaderAssembler& assembler) {
  DebugBlock block(assembler);
  const HRESULT hr = block.Build();
  // Insert runs only after Build succeeds.
  return FAILED(hr) ? hr : block.Insert();
}
