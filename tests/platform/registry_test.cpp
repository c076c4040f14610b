/*
 * Tests the file-backed registry: the registry environment variable names a .reg file,
 * ResetRegistry drops what was loaded, and RegOpenKeyA, RegQueryValueExA and RegCloseKey then
 * answer from that file's contents. Each load warns on stderr at most once, about malformed lines,
 * an unreadable file or one over 4 MB; the last two leave the registry empty. Key deletions in the
 * file remove whole subtrees. The testing helpers set and delete values in memory. TearDown clears
 * the variable and resets, so no test sees another test's registry.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/last_error.h"
#include "platform/testing/registry_testing.h"

namespace {

class Registry : public ::testing::Test {
 protected:
  // Resetting after setting the variable makes the next registry call load this file rather than
  // reuse what an earlier test loaded.
  void UseFile(const std::string& path) {
    setenv("LUMAGRID_REGISTRY", path.c_str(), 1);
    ResetRegistry();
  }
  void TearDown() override {
    unsetenv("LUMAGRID_REGISTRY");
    ResetRegistry();
  }
  // The fixtures macro must expand to a string literal, because it is joined to the suffix by
  // literal concatenation.
  static std::string Fixture() { return LUMAGRID_FIXTURES_DIR "/platform/direct3d.reg"; }
};

// Reads a value into a buffer of `capacity` bytes; returns the result code.
LONG Query(HKEY key, LPCSTR name, DWORD capacity, DWORD& type, std::string& bytes) {
  // The buffer holds exactly capacity bytes, so a longer value makes the call report
  // ERROR_MORE_DATA.
  std::string buffer(capacity, '\0');
  DWORD size = capacity;
  const LONG result =
      RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size);
  // size can come back larger than capacity, so at most capacity bytes are kept. On
  // ERROR_MORE_DATA, bytes instead holds the needed size as decimal text; for example, the 9-byte
  // name in a 4-byte buffer gives "9".
  bytes = buffer.substr(0, std::min(size, capacity));
  if (result == ERROR_MORE_DATA) bytes = std::to_string(size);
  return result;
}

TEST_F(Registry, ReadsValuesOfEachTypeFromTheFile) {
  ::testing::internal::CaptureStderr();
  UseFile(Fixture());
  HKEY key = nullptr;
  // Paths match case-insensitively: the fixture's key is opened here in mixed case, and value
  // names such as "Name" and "disablemmx" are matched the same way.
  ASSERT_EQ(RegOpenKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\direct3d", &key), ERROR_SUCCESS);
  const std::string warnings = ::testing::internal::GetCapturedStderr();
  // The load yields a single summary line, with the count of malformed lines and the number of the
  // first one.
  EXPECT_EQ(warnings, "lumagrid: registry file " + Fixture() +
                          ": ignored 1 malformed line(s), the first at line 6\n");

  DWORD type = 0;
  std::string bytes;
  EXPECT_EQ(Query(key, "disablemmx", 4, type, bytes), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(bytes, std::string("\x01\0\0\0", 4));
  EXPECT_EQ(Query(key, "Name", 64, type, bytes), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  // String values include their terminating zero, so the 8-character name reads as 9 bytes.
  EXPECT_EQ(bytes, std::string("Lumagrid\0", 9));
  EXPECT_EQ(Query(key, "Name", 4, type, bytes), ERROR_MORE_DATA);
  EXPECT_EQ(bytes, "9");
  EXPECT_EQ(Query(key, "Missing", 4, type, bytes), ERROR_FILE_NOT_FOUND);

  HKEY child = nullptr;
  ASSERT_EQ(RegOpenKeyA(key, "Drivers\\Soft", &child), ERROR_SUCCESS);
  EXPECT_EQ(Query(child, "Blob", 4, type, bytes), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_BINARY);
  EXPECT_EQ(bytes, "\xDE\xAD\xBE\xEF");
  DWORD size = 0;
  // With type and data both null, the call only reports the value's size.
  EXPECT_EQ(RegQueryValueExA(child, "Blob", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(RegCloseKey(child), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  // Once a handle is closed it is no longer valid, so closing it a second time is an error rather
  // than a no-op.
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
}

TEST_F(Registry, MissingKeysValuesAndHandles) {
  UseFile(Fixture());
  // Starts non-null to show that a failed open writes nullptr into the out place.
  HKEY key = reinterpret_cast<HKEY>(1);
  EXPECT_EQ(RegOpenKeyA(HKEY_LOCAL_MACHINE, "Software\\Nothing", &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key, nullptr);
  // A key lives under its own root; the same path under HKEY_CURRENT_USER is absent.
  EXPECT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "Software\\Direct3D", &key), ERROR_FILE_NOT_FOUND);
  // A key exists as the parent of a key with values.
  ASSERT_EQ(RegOpenKeyA(HKEY_LOCAL_MACHINE, "Software\\Direct3D\\Drivers", &key), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(RegOpenKeyA(HKEY_LOCAL_MACHINE, "Software", nullptr), ERROR_INVALID_PARAMETER);
  int notAKey = 0;
  // A pointer that the registry did not hand out as a handle is refused with ERROR_INVALID_HANDLE.
  EXPECT_EQ(RegOpenKeyA(reinterpret_cast<HKEY>(&notAKey), "Software", &key), ERROR_INVALID_HANDLE);
  DWORD size = 4;
  BYTE data[4];
  EXPECT_EQ(RegQueryValueExA(reinterpret_cast<HKEY>(&notAKey), "x", nullptr, nullptr, data, &size),
            ERROR_INVALID_HANDLE);
  // A null size pointer is refused even when a data buffer is given.
  EXPECT_EQ(RegQueryValueExA(HKEY_LOCAL_MACHINE, "x", nullptr, nullptr, data, nullptr),
            ERROR_INVALID_PARAMETER);
}

TEST_F(Registry, UnreadableFileLeavesAnEmptyRegistryWithOneWarning) {
  ::testing::internal::CaptureStderr();
  UseFile("/nonexistent/lumagrid.reg");
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyA(HKEY_LOCAL_MACHINE, "Software\\Direct3D", &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegOpenKeyA(HKEY_LOCAL_MACHINE, "Software\\Direct3D", &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "lumagrid: registry file /nonexistent/lumagrid.reg: cannot be read; the registry is "
            "empty\n");
}

// A file larger than the registry's limit is refused whole, with one warning.
TEST_F(Registry, HugeFileLeavesAnEmptyRegistryWithOneWarning) {
  const std::string path = ::testing::TempDir() + "registry_huge_" + std::to_string(getpid());
  std::ofstream(path) << "Windows Registry Editor Version 5.00\n";
  // Growing the file to 5 MB puts its length over the 4 MB limit, so loading refuses it without
  // parsing any line.
  ASSERT_EQ(truncate(path.c_str(), 5 << 20), 0);  // sparse
  ::testing::internal::CaptureStderr();
  UseFile(path);
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyA(HKEY_LOCAL_MACHINE, "Software", &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "lumagrid: registry file " + path + ": larger than 4 MB; the registry is empty\n");
  std::remove(path.c_str());
}

// Deleting a key removes it and its subkeys, not keys that merely begin with
// its name; many deletions cost time in proportion to the file (the child's
// alarm, far beyond what the file needs, ends a pass over every key for each).
TEST_F(Registry, DeletedKeysTakeTheirSubkeysOnly) {
  const std::string path = ::testing::TempDir() + "registry_deletions_" + std::to_string(getpid());
  {
    std::ofstream file(path);
    file << "Windows Registry Editor Version 5.00\n";
    for (int i = 0; i < 40000; ++i)
      file << "[HKEY_LOCAL_MACHINE\\Software\\K" << i << "]\n\"V\"=dword:1\n";
    for (int i = 0; i < 40000; i += 2) file << "[-HKEY_LOCAL_MACHINE\\Software\\K" << i << "]\n";
    file << "[HKEY_LOCAL_MACHINE\\Software\\A\\Sub]\n\"V\"=dword:1\n"
         << "[HKEY_LOCAL_MACHINE\\Software\\A!]\n\"V\"=dword:1\n"
         << "[HKEY_LOCAL_MACHINE\\Software\\AB]\n\"V\"=dword:1\n"
         << "[-HKEY_LOCAL_MACHINE\\Software\\A]\n";
  }
  UseFile(path);
  // The body runs in a child process, so the alarm can end a slow pass without stopping the whole
  // test binary. The result travels back through the exit code, and std::_Exit skips the child's
  // destructors and atexit handlers.
  EXPECT_EXIT(
      {
        alarm(20);
        const auto exists = [](const char* name) {
          HKEY key = nullptr;
          const bool found = RegOpenKeyA(HKEY_LOCAL_MACHINE, name, &key) == ERROR_SUCCESS;
          // After a failed open, key is nullptr; RegCloseKey's result is ignored either way.
          RegCloseKey(key);
          return found;
        };
        const bool right = !exists("Software\\K0") && exists("Software\\K1") &&
                           !exists("Software\\K39998") && exists("Software\\K39999") &&
                           !exists("Software\\A") && !exists("Software\\A\\Sub") &&
                           exists("Software\\A!") && exists("Software\\AB");
        std::_Exit(right ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
  std::remove(path.c_str());
}

TEST_F(Registry, TestsCanSetAndDeleteValues) {
  // No file is named in this test, so the value exists only in memory until TearDown resets the
  // registry.
  SetRegistryDword(HKEY_LOCAL_MACHINE, "Software\\Direct3D", "LumagridDoNotMute", 1);
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyA(HKEY_LOCAL_MACHINE, "Software\\Direct3D", &key), ERROR_SUCCESS);
  DWORD type = 0;
  std::string bytes;
  EXPECT_EQ(Query(key, "LumagridDoNotMute", 4, type, bytes), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  DeleteRegistryValue(HKEY_LOCAL_MACHINE, "Software\\Direct3D", "LumagridDoNotMute");
  // The already open handle sees the deletion immediately.
  EXPECT_EQ(Query(key, "LumagridDoNotMute", 4, type, bytes), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
}

}  // namespace
