/*
 * Exercises ParseRegFile, which turns the text of a registry export into an ordered list of
 * changes (set value, delete value, delete key) under lower-cased key paths, and records the
 * 1-based numbers of the lines it could not use. Value names are lowered as well. String data
 * keeps a trailing zero byte, dwords come out as four low-first bytes, and hex continuation lines
 * are joined. A UTF-16 file with a byte-order mark is read like ASCII. CanonicalKeyPath lowers a
 * path, folds doubled backslashes, drops a trailing one, and returns empty for an unknown root.
 */
#include "platform/reg_file.h"

#include <gtest/gtest.h>

namespace {

using Kind = RegFileChange::Kind;

// Lets the expected data mix characters and numbers; each int is truncated to one byte.
std::vector<BYTE> Bytes(std::initializer_list<int> values) {
  std::vector<BYTE> bytes;
  for (const int value : values) bytes.push_back(static_cast<BYTE>(value));
  return bytes;
}

TEST(RegFile, ReadsEveryValueType) {
  const RegFileContents contents = ParseRegFile(
      "Windows Registry Editor Version 5.00\r\n"
      "\r\n"
      "; the runtime's switches\r\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Direct3D]\r\n"
      "\"DisableMMX\"=dword:00000001\r\n"
      "\"Name\"=\"C:\\\\dir \\\"quoted\\\"\"\r\n"
      "\"Blob\"=hex:01,ff,\\\r\n"
      "  7f\r\n"
      "\"Wide\"=hex(b):01,00,00,00,00,00,00,00\r\n"
      "@=\"default\"\r\n"
      "\"Gone\"=-\r\n");
  EXPECT_TRUE(contents.badLines.empty());
  ASSERT_EQ(contents.changes.size(), 6u);
  // Key and value names are both expected in lower case, whatever case the file used.
  const std::string key = "hkey_local_machine\\software\\direct3d";
  struct Expected {
    Kind kind;
    const char* name;
    DWORD type;
    std::vector<BYTE> data;
  };
  const Expected expected[] = {
      {Kind::SetValue, "disablemmx", REG_DWORD, Bytes({1, 0, 0, 0})},
      {Kind::SetValue, "name", REG_SZ,
       Bytes({'C', ':', '\\', 'd', 'i', 'r', ' ', '"', 'q', 'u', 'o', 't', 'e', 'd', '"', 0})},
      {Kind::SetValue, "blob", REG_BINARY, Bytes({1, 0xFF, 0x7F})},
      {Kind::SetValue, "wide", REG_QWORD, Bytes({1, 0, 0, 0, 0, 0, 0, 0})},
      {Kind::SetValue, "", REG_SZ, Bytes({'d', 'e', 'f', 'a', 'u', 'l', 't', 0})},
      {Kind::DeleteValue, "gone", REG_NONE, {}},
  };
  for (std::size_t i = 0; i < contents.changes.size(); ++i) {
    const RegFileChange& change = contents.changes[i];
    EXPECT_EQ(change.kind, expected[i].kind) << i;
    EXPECT_EQ(change.key, key) << i;
    EXPECT_EQ(change.name, expected[i].name) << i;
    EXPECT_EQ(change.type, expected[i].type) << i;
    EXPECT_EQ(change.data, expected[i].data) << i;
  }
}

TEST(RegFile, SkipsMalformedLinesAndKeepsTheRest) {
  const RegFileContents contents = ParseRegFile(
      "\"Orphan\"=dword:1\n"        // 1: before any key
      "[HKEY_NOWHERE\\Software]\n"  // 2: unknown root
      "\"UnderBadKey\"=dword:1\n"   // 3
      "[HKEY_LOCAL_MACHINE\\Software\\Direct3D]\n"
      "\"Big\"=dword:123456789\n"        // 5: nine digits
      "\"NotHex\"=dword:xyz\n"           // 6
      "\"Unclosed=dword:1\n"             // 7
      "\"Bytes\"=hex:1,2,300\n"          // 8
      "\"Type\"=hex(zz):00\n"            // 9
      "garbage\n"                        // 10
      "[HKEY_LOCAL_MACHINE\\Software\n"  // 11: no closing bracket
      "\"Good\"=dword:2\n");             // under the last good key
  EXPECT_EQ(contents.badLines, (std::vector<std::size_t>{1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_TRUE(contents.changes.empty());

  // A bad value line, unlike a bad key header, keeps the current key, so the value line after it
  // still applies.
  const RegFileContents recovered =
      ParseRegFile("[HKEY_LOCAL_MACHINE\\A]\nbad line\n\"Good\"=dword:2\n");
  EXPECT_EQ(recovered.badLines, (std::vector<std::size_t>{2}));
  ASSERT_EQ(recovered.changes.size(), 1u);
  EXPECT_EQ(recovered.changes[0].data, Bytes({2, 0, 0, 0}));
}

TEST(RegFile, ReadsTheEditorsUtf16AndKeyDeletion) {
  const std::string ascii = "REGEDIT4\r\n[-HKEY_CURRENT_USER\\Old]\r\n";
  // FF FE marks little-endian UTF-16, in which each ASCII character is followed by a zero byte.
  std::string wide = "\xFF\xFE";
  for (const char c : ascii) wide += std::string{c, '\0'};
  const RegFileContents contents = ParseRegFile(wide);
  EXPECT_TRUE(contents.badLines.empty());
  ASSERT_EQ(contents.changes.size(), 1u);
  // A minus just inside the brackets deletes the whole key; REGEDIT4 is accepted as a header just
  // as the version 5.00 line is.
  EXPECT_EQ(contents.changes[0].kind, Kind::DeleteKey);
  EXPECT_EQ(contents.changes[0].key, "hkey_current_user\\old");
}

TEST(RegFile, CanonicalKeyPaths) {
  EXPECT_EQ(CanonicalKeyPath("HKEY_LOCAL_MACHINE\\\\Software\\Direct3D\\"),
            "hkey_local_machine\\software\\direct3d");
  EXPECT_EQ(CanonicalKeyPath("HKEY_USERS"), "hkey_users");
  EXPECT_EQ(CanonicalKeyPath("HKLM\\Software"), "");
  EXPECT_EQ(CanonicalKeyPath(""), "");
}

}  // namespace
