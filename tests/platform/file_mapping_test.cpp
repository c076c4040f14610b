/*
 * Tests the file layer that opens, sizes, maps and identifies files through CreateFileA,
 * GetFileSize, CreateFileMappingA, MapViewOfFile and GetFileInformationByHandle. Each test writes
 * its input with stdio under the test temporary directory and then opens it for reading through
 * OpenForReading. The cases cover mapping a whole file, empty and missing files, invalid handles,
 * ranges beyond the file or the mapping, and whether identity holds across separate openings.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/files.h"
#include "platform/last_error.h"

namespace {

class FileMapping : public ::testing::Test {
 protected:
  // Overwrites any earlier file of the same name; the prefix keeps these files apart from other
  // temporaries. The path is returned so the caller can open it.
  std::string WriteFile(const std::string& name, const std::string& contents) {
    const std::string path = ::testing::TempDir() + "file_mapping_" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(contents.data(), 1, contents.size(), file);
    std::fclose(file);
    return path;
  }

  static HANDLE OpenForReading(const std::string& path) {
    return CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_FLAG_RANDOM_ACCESS, nullptr);
  }
};

TEST_F(FileMapping, MapsTheWholeFileAndOutlivesItsHandles) {
  const std::string contents = "BM\x36\x00 some bytes of a picture";
  const HANDLE file = OpenForReading(WriteFile("whole", contents));
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // high starts non-zero so the checks show that GetFileSize really writes the upper 32 bits,
  // which are 0 for a file this small.
  DWORD high = 7;
  EXPECT_EQ(GetFileSize(file, &high), contents.size());
  EXPECT_EQ(high, 0u);

  const HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  ASSERT_NE(mapping, nullptr);
  const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  ASSERT_NE(view, nullptr);
  // Both handles are closed before the view is read: the view alone keeps the contents readable
  // until it is unmapped, and a second unmap of the same address fails.
  EXPECT_TRUE(CloseHandle(mapping));
  EXPECT_TRUE(CloseHandle(file));
  EXPECT_EQ(std::string(static_cast<const char*>(view), contents.size()), contents);
  EXPECT_TRUE(UnmapViewOfFile(view));
  EXPECT_FALSE(UnmapViewOfFile(view));
}

TEST_F(FileMapping, EmptyFileHasSizeZeroAndNoMapping) {
  const HANDLE file = OpenForReading(WriteFile("empty", ""));
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetFileSize(file, nullptr), 0u);
  // A zero-length file cannot back a mapping of its whole size, so creation fails with
  // ERROR_FILE_INVALID instead of producing an empty view.
  EXPECT_EQ(CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_INVALID);
  EXPECT_TRUE(CloseHandle(file));
}

TEST_F(FileMapping, RefusesWhatCannotBeRead) {
  const std::string missing = ::testing::TempDir() + "file_mapping_no_such_file";
  EXPECT_EQ(OpenForReading(missing), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // A directory cannot be opened as a file, a null name is refused, and GENERIC_WRITE on an
  // existing file the test itself just created is refused as well.
  EXPECT_EQ(OpenForReading(::testing::TempDir()), INVALID_HANDLE_VALUE);
  EXPECT_EQ(CreateFileA(nullptr, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  const std::string path = WriteFile("readonly", "x");
  EXPECT_EQ(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
}

TEST_F(FileMapping, BadHandlesAndRangesAreRefused) {
  // The address of a local int was never issued as a handle, so every call given it must fail.
  int notAHandle = 0;
  EXPECT_EQ(GetFileSize(&notAHandle, nullptr), INVALID_FILE_SIZE);
  EXPECT_EQ(GetFileSize(INVALID_HANDLE_VALUE, nullptr), INVALID_FILE_SIZE);
  EXPECT_EQ(CreateFileMappingA(nullptr, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
  EXPECT_EQ(MapViewOfFile(&notAHandle, FILE_MAP_READ, 0, 0, 0), nullptr);
  EXPECT_FALSE(CloseHandle(nullptr));
  EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
  EXPECT_FALSE(UnmapViewOfFile(nullptr));

  const HANDLE file = OpenForReading(WriteFile("ranges", std::string(100, 'r')));
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // The mapping may not be larger than the 100-byte file, and a view may not exceed the 50-byte
  // mapping. Offsets are checked too: a high offset word of 1 and a low offset of 4096 both lie
  // past the 50 bytes.
  EXPECT_EQ(CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 101, nullptr), nullptr);
  const HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 50, nullptr);
  ASSERT_NE(mapping, nullptr);
  EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 51), nullptr);
  EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 1, 0, 0), nullptr);
  EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 0, 4096, 0), nullptr);
  // A mapping handle is not a file handle, so GetFileSize refuses it.
  EXPECT_EQ(GetFileSize(mapping, nullptr), INVALID_FILE_SIZE);
  const void* part = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 50);
  ASSERT_NE(part, nullptr);
  EXPECT_TRUE(UnmapViewOfFile(part));
  EXPECT_TRUE(CloseHandle(mapping));
  // Closing the same handle a second time fails.
  EXPECT_FALSE(CloseHandle(mapping));
  EXPECT_TRUE(CloseHandle(file));
}

TEST_F(FileMapping, InformationTellsFilesAndTheirVersionsApart) {
  const std::string path = WriteFile("identity", "first");
  const std::string other = WriteFile("identity_other", "first");
  BY_HANDLE_FILE_INFORMATION one = {}, again = {}, different = {};
  // Opens, queries and closes in one step, so each record comes from its own handle and identity
  // is compared across separate openings.
  const auto inform = [](const std::string& name, BY_HANDLE_FILE_INFORMATION* information) {
    const HANDLE file = OpenForReading(name);
    const BOOL told = GetFileInformationByHandle(file, information);
    CloseHandle(file);
    return told;
  };
  ASSERT_TRUE(inform(path, &one));
  ASSERT_TRUE(inform(path, &again));
  ASSERT_TRUE(inform(other, &different));
  EXPECT_EQ(one.nFileSizeLow, 5u);
  // The same path opened twice reports the same file index and the same last write time. A second
  // file with identical contents differs in at least one of the two index words.
  EXPECT_EQ(one.nFileIndexLow, again.nFileIndexLow);
  EXPECT_EQ(one.ftLastWriteTime.dwLowDateTime, again.ftLastWriteTime.dwLowDateTime);
  EXPECT_TRUE(one.nFileIndexLow != different.nFileIndexLow ||
              one.nFileIndexHigh != different.nFileIndexHigh);
  // After 2000-01-01 in 100 ns units since 1601.
  EXPECT_GT(one.ftLastWriteTime.dwHighDateTime, 0x01BF53EBu);

  BY_HANDLE_FILE_INFORMATION untouched = {};
  // On failure the output record stays untouched and the error is ERROR_INVALID_HANDLE.
  EXPECT_FALSE(GetFileInformationByHandle(nullptr, &untouched));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(untouched.nFileSizeLow, 0u);
}

}  // namespace
