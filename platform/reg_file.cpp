/*
 * Parses the text of a registry export file into a list of key and value changes, plus the numbers
 * of the lines it could not read. The bytes are decoded to UTF-8 and split into logical lines,
 * with hex continuations joined. Each line is then read in turn: a bracketed line sets or deletes
 * the current key, and each value line after it becomes a change under that key. Key paths and
 * value names are lowercased, and each unreadable line is recorded and skipped rather than failing
 * the whole file.
 */
#include "platform/reg_file.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

namespace {

// Lowercase, as CanonicalKeyPath compares roots after lowering; short forms such as hkcu are
// absent, so paths using them are rejected.
constexpr std::string_view RootNames[] = {"hkey_classes_root", "hkey_current_user",
                                          "hkey_local_machine", "hkey_users",
                                          "hkey_current_config"};

std::string Lowered(std::string_view text) {
  std::string lowered(text);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lowered;
}

std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// UTF-16 little-endian text (with its byte-order mark) as UTF-8.
std::string FromUtf16(std::string_view bytes) {
  std::string text;
  // Starting at 2 skips the byte-order mark, and a trailing odd byte is dropped. Each unit becomes
  // one to three UTF-8 bytes: 0x00E9 gives C3 A9.
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
    const unsigned unit = static_cast<BYTE>(bytes[i]) | (static_cast<BYTE>(bytes[i + 1]) << 8);
    if (unit < 0x80) {
      text.push_back(static_cast<char>(unit));
    } else if (unit < 0x800) {
      text.push_back(static_cast<char>(0xC0 | (unit >> 6)));
      text.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
    } else {
      text.push_back(static_cast<char>(0xE0 | (unit >> 12)));
      text.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
      text.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
    }
  }
  return text;
}

std::string Decoded(std::string_view text) {
  if (text.substr(0, 2) == "\xFF\xFE") return FromUtf16(text);
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  return std::string(text);
}

// Splits into logical lines: a line ending in a backslash (inside hex data)
// continues on the next. Each line keeps the number of its first physical line.
std::vector<std::pair<std::size_t, std::string>> LogicalLines(std::string_view text) {
  std::vector<std::pair<std::size_t, std::string>> lines;
  bool continuing = false;
  std::size_t number = 0;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = Trimmed(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
    ++number;
    const bool hexData = continuing || line.find("=hex") != std::string_view::npos;
    const bool continues = hexData && !line.empty() && line.back() == '\\';
    if (continues) line.remove_suffix(1);
    if (continuing) {
      lines.back().second.append(line);
    } else {
      lines.emplace_back(number, std::string(line));
    }
    continuing = continues;
  }
  return lines;
}

// A quoted string at the start of `text` with \\ and \" escapes; `text` moves
// past the closing quote.
std::optional<std::string> QuotedString(std::string_view& text) {
  if (text.empty() || text.front() != '"') return std::nullopt;
  std::string value;
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] == '"') {
      text.remove_prefix(i + 1);
      return value;
    }
    // A backslash escapes whatever character follows it; with no closing quote, the string is
    // rejected.
    if (text[i] == '\\' && i + 1 < text.size()) ++i;
    value.push_back(text[i]);
  }
  return std::nullopt;
}

std::optional<DWORD> HexNumber(std::string_view text, std::size_t maxDigits) {
  DWORD value = 0;
  // The digit limit keeps values in range: 8 digits fill a DWORD, 2 a byte. Trailing characters
  // fail the end check.
  if (text.empty() || text.size() > maxDigits) return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<std::vector<BYTE>> HexBytes(std::string_view text) {
  std::vector<BYTE> bytes;
  while (!Trimmed(text).empty()) {
    // Items are comma-separated with blanks allowed. A trailing comma adds nothing, but an empty
    // item between commas fails.
    const std::size_t comma = std::min(text.find(','), text.size());
    const std::optional<DWORD> byte = HexNumber(Trimmed(text.substr(0, comma)), 2);
    if (!byte) return std::nullopt;
    bytes.push_back(static_cast<BYTE>(*byte));
    text.remove_prefix(std::min(comma + 1, text.size()));
  }
  return bytes;
}

// Fills the change's type and data from the text after '='.
bool ParseData(std::string_view text, RegFileChange& change) {
  if (text == "-") {
    change.kind = RegFileChange::Kind::DeleteValue;
    return true;
  }
  if (const std::optional<std::string> string = QuotedString(text)) {
    change.type = REG_SZ;
    change.data.assign(string->begin(), string->end());
    // REG_SZ data ends with one zero byte, and only blanks may follow the closing quote.
    change.data.push_back(0);
    return Trimmed(text).empty();
  }
  if (text.substr(0, 6) == "dword:") {
    const std::optional<DWORD> value = HexNumber(text.substr(6), 8);
    if (!value) return false;
    change.type = REG_DWORD;
    // Stored little-endian: dword:0000012c gives the bytes 2c 01 00 00.
    for (int shift = 0; shift < 32; shift += 8) change.data.push_back(BYTE(*value >> shift));
    return true;
  }
  if (text.substr(0, 4) != "hex:" && text.substr(0, 4) != "hex(") return false;
  change.type = REG_BINARY;
  // The number inside hex( ): is the type, read in hex, so hex(7): gives type 7; a line without
  // the closing ): is bad.
  if (text[3] == '(') {
    const std::size_t close = text.find("):");
    const std::optional<DWORD> type =
        close == std::string_view::npos ? std::nullopt : HexNumber(text.substr(4, close - 4), 8);
    if (!type) return false;
    change.type = *type;
    text.remove_prefix(close + 2);
  } else {
    text.remove_prefix(4);
  }
  std::optional<std::vector<BYTE>> bytes = HexBytes(text);
  if (!bytes) return false;
  change.data = std::move(*bytes);
  return true;
}

std::optional<RegFileChange> ParseValueLine(std::string_view line, const std::string& key) {
  RegFileChange change{RegFileChange::Kind::SetValue, key, {}, REG_NONE, {}};
  // @ is the default value, whose name stays empty.
  if (line.substr(0, 1) == "@") {
    line.remove_prefix(1);
  } else {
    const std::optional<std::string> name = QuotedString(line);
    if (!name) return std::nullopt;
    change.name = Lowered(*name);
  }
  line = Trimmed(line);
  if (line.empty() || line.front() != '=') return std::nullopt;
  if (!ParseData(Trimmed(line.substr(1)), change)) return std::nullopt;
  return change;
}

bool IsHeader(std::string_view line) {
  return line == "REGEDIT4" || line.substr(0, 30) == "Windows Registry Editor Versio";
}

}  // namespace

std::string CanonicalKeyPath(std::string_view path) {
  std::string canonical;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('\\', start), path.size());
    if (end > start)
      canonical.append(canonical.empty() ? "" : "\\").append(path.substr(start, end - start));
    start = end + 1;
  }
  canonical = Lowered(canonical);
  // With no backslash, the whole path is the root; an unknown root gives the empty string.
  const std::string_view root = std::string_view(canonical).substr(0, canonical.find('\\'));
  const bool known =
      std::find(std::begin(RootNames), std::end(RootNames), root) != std::end(RootNames);
  return known ? canonical : std::string();
}

RegFileContents ParseRegFile(std::string_view bytes) {
  RegFileContents contents;
  const std::string text = Decoded(bytes);
  std::optional<std::string> key;
  for (const auto& [number, line] : LogicalLines(text)) {
    // The header is skipped only on the first line; anywhere else it counts as a bad line.
    if (line.empty() || line.front() == ';' || (number == 1 && IsHeader(line))) continue;
    if (line.front() == '[') {
      const bool deletion = line.size() > 1 && line[1] == '-';
      const std::string path = line.back() == ']'
                                   ? CanonicalKeyPath(std::string_view(line).substr(
                                         deletion ? 2 : 1, line.size() - (deletion ? 3 : 2)))
                                   : std::string();
      // A bad header clears the current key, so the value lines under it are reported bad instead
      // of landing in the previous key.
      key = path.empty() ? std::nullopt : std::optional<std::string>(path);
      if (!key) {
        contents.badLines.push_back(number);
      } else if (deletion) {
        contents.changes.push_back({RegFileChange::Kind::DeleteKey, *key, {}, REG_NONE, {}});
        // Values after a deleted key have no key to go to, so they count as bad lines.
        key.reset();
      }
      continue;
    }
    std::optional<RegFileChange> change = key ? ParseValueLine(line, *key) : std::nullopt;
    if (change) {
      contents.changes.push_back(std::move(*change));
    } else {
      contents.badLines.push_back(number);
    }
  }
  return contents;
}
