/*
 * Turns comment blocks of a token stream into assembly comment lines. AppendCommentBlock first
 * tries to read a block as debug information through DebugPayload, which checks the bounds of
 * every read. If the tag, the header size or any offset fails, the whole block is dumped as hex
 * instead. A readable block prints its creator and entry point and adds its line table to
 * SourceLines, which keeps positions sorted by token offset for Find.
 */
#include "shader/comment_block_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::uint32_t DebugTag = 0x47554244;  // "DBUG" in stream order
constexpr std::uint32_t DebugHeaderSize = 40;
constexpr std::uint16_t NoFile = 0xFFFF;
constexpr std::uint32_t WordsPerDumpLine = 8;

// Header fields of the debug block, as indexes of 32-bit words.
enum DebugField {
  FieldSize = 0,
  FieldCreator = 1,
  FieldFileCount = 3,
  FieldFileTable = 4,
  FieldLineCount = 5,
  FieldLineTable = 6,
  FieldEntryPoint = 9,
};

// The payload after the tag, with every read checked against its size.
class DebugPayload {
 public:
  DebugPayload(const std::uint32_t* words, std::uint32_t bytes)
      : bytes_(reinterpret_cast<const unsigned char*>(words)), size_(bytes) {}

  bool Word(std::uint32_t offset, std::uint32_t* value) const {
    // Checking offset > size first and then the room left keeps offset + 4 from wrapping around in
    // 32 bits.
    if (offset > size_ || size_ - offset < 4) return false;
    std::memcpy(value, bytes_ + offset, 4);
    return true;
  }
  bool Half(std::uint32_t offset, std::uint16_t* value) const {
    if (offset > size_ || size_ - offset < 2) return false;
    std::memcpy(value, bytes_ + offset, 2);
    return true;
  }
  // A zero-terminated text inside the payload; false when it runs off the end.
  bool Text(std::uint32_t offset, std::string* text) const {
    if (offset >= size_) return false;
    // The terminator must lie inside the payload; a name that runs to the end is rejected.
    const void* zero = std::memchr(bytes_ + offset, 0, size_ - offset);
    if (zero == nullptr) return false;
    text->assign(reinterpret_cast<const char*>(bytes_ + offset),
                 static_cast<const unsigned char*>(zero) - (bytes_ + offset));
    return true;
  }
  bool Field(int field, std::uint32_t* value) const {
    // Field n is the word at byte 4n, so FieldEntryPoint (9) sits at byte 36.
    return Word(static_cast<std::uint32_t>(field) * 4, value);
  }

 private:
  const unsigned char* bytes_;
  std::uint32_t size_;
};

struct DebugInfo {
  std::string creator;
  std::string entryPoint;
  std::vector<SourceLine> lines;
};

bool ReadFileNames(const DebugPayload& payload, std::vector<std::string>* names) {
  std::uint32_t count = 0;
  std::uint32_t table = 0;
  if (!payload.Field(FieldFileCount, &count) || !payload.Field(FieldFileTable, &table)) {
    return false;
  }
  if (count == 0) return true;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t offset = 0;
    std::string name;
    // Each table word is the payload offset of a zero-terminated name. An index past 0xFFFF fails,
    // which keeps names within 16-bit indexes.
    if (i > NoFile || !payload.Word(table + i * 4, &offset) || !payload.Text(offset, &name)) {
      return false;
    }
    names->push_back(std::move(name));
  }
  return true;
}

bool ReadLines(const DebugPayload& payload, const std::vector<std::string>& files,
               std::vector<SourceLine>* lines) {
  std::uint32_t count = 0;
  std::uint32_t table = 0;
  if (!payload.Field(FieldLineCount, &count) || !payload.Field(FieldLineTable, &table)) {
    return false;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    // Entries are 8 bytes: a 16-bit line, a 16-bit file index and a 32-bit token offset. The test
    // entry < table catches table + i * 8 wrapping past 2^32.
    const std::uint32_t entry = table + i * 8;
    std::uint16_t line = 0;
    std::uint16_t file = 0;
    std::uint32_t offset = 0;
    if (entry < table || !payload.Half(entry, &line) || !payload.Half(entry + 2, &file) ||
        !payload.Word(entry + 4, &offset)) {
      return false;
    }
    // A file index must name a file that was read, unless it is 0xFFFF, which gives an empty name.
    if (file != NoFile && file >= files.size()) return false;
    lines->push_back({offset, line, file == NoFile ? std::string() : files[file]});
  }
  return true;
}

bool ReadDebugInfo(const DebugPayload& payload, DebugInfo* info) {
  std::uint32_t size = 0;
  std::uint32_t creator = 0;
  std::uint32_t entryPoint = 0;
  // The header word must be exactly 40 and the creator text must be readable; an entry-point
  // offset of 0 means there is none.
  if (!payload.Field(FieldSize, &size) || size != DebugHeaderSize ||
      !payload.Field(FieldCreator, &creator) || !payload.Text(creator, &info->creator) ||
      !payload.Field(FieldEntryPoint, &entryPoint)) {
    return false;
  }
  if (entryPoint != 0 && !payload.Text(entryPoint, &info->entryPoint)) return false;
  std::vector<std::string> files;
  return ReadFileNames(payload, &files) && ReadLines(payload, files, &info->lines);
}

// Text from the stream inside a comment line: control bytes would end the
// comment or hide the next line, and so would a backslash at its end.
void AppendCommentText(const std::string& text, std::string& out) {
  // Control bytes and DEL become '?', and so does a backslash left at the end of out.
  for (const char c : text) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
  if (!out.empty() && out.back() == '\\') out.back() = '?';
}

void AppendHexDump(const std::uint32_t* payload, std::uint32_t size, std::string& out) {
  char text[16];
  std::snprintf(text, sizeof text, "%u", size);
  out += "// comment block of ";
  out += text;
  out += size == 1 ? " token\n" : " tokens\n";
  // Eight words per line, each line starting with //; a 10-word block prints one line of 8 and one
  // of 2 after the count line.
  for (std::uint32_t i = 0; i < size; ++i) {
    out += i % WordsPerDumpLine == 0 ? "//" : "";
    std::snprintf(text, sizeof text, " %08x", payload[i]);
    out += text;
    if (i % WordsPerDumpLine == WordsPerDumpLine - 1 || i + 1 == size) out += '\n';
  }
}

}  // namespace

const SourceLine* SourceLines::Find(std::uint32_t tokenOffset) const {
  // Finds the first position whose offset is not less than tokenOffset and accepts it only on an
  // exact match.
  const auto found = std::lower_bound(
      lines_.begin(), lines_.end(), tokenOffset,
      [](const SourceLine& line, std::uint32_t offset) { return line.tokenOffset < offset; });
  return found != lines_.end() && found->tokenOffset == tokenOffset ? &*found : nullptr;
}

void SourceLines::Add(std::vector<SourceLine> lines) {
  lines_.insert(lines_.end(), std::make_move_iterator(lines.begin()),
                std::make_move_iterator(lines.end()));
  // The sort is stable, so among positions that share an offset the one added first stays first,
  // and Find returns it.
  std::stable_sort(lines_.begin(), lines_.end(), [](const SourceLine& a, const SourceLine& b) {
    return a.tokenOffset < b.tokenOffset;
  });
}

void AppendCommentBlock(const std::uint32_t* payload, std::uint32_t size, std::string& out,
                        SourceLines& lines) {
  DebugInfo info;
  // size is checked first, so payload[0] is read only when it exists. The reader gets the (size -
  // 1) * 4 bytes after the tag, while the hex dump includes the tag word.
  if (size == 0 || payload[0] != DebugTag ||
      !ReadDebugInfo(DebugPayload(payload + 1, (size - 1) * 4), &info)) {
    AppendHexDump(payload, size, out);
    return;
  }
  out += "// debug information from ";
  AppendCommentText(info.creator, out);
  out += '\n';
  if (!info.entryPoint.empty()) {
    out += "// entry point ";
    AppendCommentText(info.entryPoint, out);
    out += '\n';
  }
  lines.Add(std::move(info.lines));
}

void AppendSourcePosition(const SourceLine& line, std::string& out) {
  char text[16];
  std::snprintf(text, sizeof text, "%u", line.line);
  if (line.fileName.empty()) {
    out += "  // line ";
    out += text;
    return;
  }
  out += "  // ";
  AppendCommentText(line.fileName, out);
  out += '(';
  out += text;
  out += ')';
}
