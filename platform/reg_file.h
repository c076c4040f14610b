// The registry's text export format (.reg): sections name keys, lines below
// them set or delete values.
//
//   Windows Registry Editor Version 5.00
//   [HKEY_LOCAL_MACHINE\Software\Direct3D]
//   "DisableMMX"=dword:00000001
//   "Name"="text"   "Blob"=hex:01,02   "Other"=hex(b):.. "Gone"=-   [-HKEY_..\Key]
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/win32_types.h"

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

struct RegFileChange {
  enum class Kind { SetValue, DeleteValue, DeleteKey };
  Kind kind;
  // Key path in canonical form: lower case, single backslashes, beginning
  // with the root's name ("hkey_local_machine\software\direct3d").
  std::string key;
  // Lower case; empty for the key's default value.
  std::string name;
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};

struct RegFileContents {
  std::vector<RegFileChange> changes;
  // 1-based numbers of the lines that were not understood and were skipped.
  std::vector<std::size_t> badLines;
};

// Accepts UTF-8 or ASCII text, and UTF-16 text as the registry editor writes it.
RegFileContents ParseRegFile(std::string_view text);

// The canonical form of a key path, or empty when its root is not one of the
// registry's roots.
std::string CanonicalKeyPath(std::string_view path);
