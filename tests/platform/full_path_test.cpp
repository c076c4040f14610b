/*
 * Checks GetFullPathNameA. Names are made absolute against the current directory, which getcwd
 * supplies, and are folded lexically: dot and dot-dot segments are removed, doubled separators
 * collapse, and backslashes become slashes. The return value counts the characters written or,
 * when the buffer is too short, gives the size needed including the terminator.
 */
#include "platform/full_path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

std::string CurrentDirectory() {
  std::vector<char> buffer(4096);
  return getcwd(buffer.data(), buffer.size());
}

// Turns a failure (0) and a too-short buffer (a length of at least MAX_PATH) into a marker that no
// expected value equals.
std::string FullPath(const char* name) {
  char buffer[MAX_PATH];
  const DWORD length = GetFullPathNameA(name, MAX_PATH, buffer, nullptr);
  return length == 0 || length >= MAX_PATH ? "<failed>" : std::string(buffer, length);
}

TEST(FullPath, FoldsNamesLexically) {
  const std::string here = CurrentDirectory();
  // parent is empty when the current directory sits directly under the root; in that case ".."
  // must fold to "/".
  const std::string parent = here.substr(0, here.rfind('/'));
  struct Case {
    const char* name;
    std::string expected;
  };
  const Case cases[] = {
      {"/usr/include/stdio.h", "/usr/include/stdio.h"},
      {"/a/./b/../c.fx", "/a/c.fx"},
      {"/a//b\\c.fx", "/a/b/c.fx"},
      {"/../..", "/"},
      {"/a/b/", "/a/b/"},
      {"shader.fx", here + "/shader.fx"},
      {"./inc/../shader.fx", here + "/shader.fx"},
      {"..", parent.empty() ? "/" : parent},
      {"no such dir/x.fx", here + "/no such dir/x.fx"},
  };
  for (const Case& c : cases) EXPECT_EQ(FullPath(c.name), c.expected) << c.name;
}

TEST(FullPath, PointsAtTheFilePart) {
  char buffer[MAX_PATH];
  char* filePart = nullptr;
  ASSERT_EQ(GetFullPathNameA("/x/y/z.fx", MAX_PATH, buffer, &filePart), 9u);
  EXPECT_STREQ(filePart, "z.fx");
  ASSERT_EQ(GetFullPathNameA("/x/y/", MAX_PATH, buffer, &filePart), 5u);
  // A name that ends in a separator has no file part, so the pointer is set to null.
  EXPECT_EQ(filePart, nullptr);
}

TEST(FullPath, TooLongReportsTheSizeNeededAndWritesNothing) {
  const std::string name = "/" + std::string(300, 'p');
  std::vector<char> buffer(MAX_PATH + 16, '#');
  // 302 is the 301 characters plus the terminator. The buffer stays all '#' because nothing is
  // written when it is too small; with room, the count excludes the terminator.
  EXPECT_EQ(GetFullPathNameA(name.c_str(), MAX_PATH, buffer.data(), nullptr), 302u);
  for (const char c : buffer) ASSERT_EQ(c, '#');
  std::vector<char> large(400);
  EXPECT_EQ(GetFullPathNameA(name.c_str(), 400, large.data(), nullptr), 301u);
  EXPECT_EQ(large.data(), name);
}

TEST(FullPath, RefusesNullAndEmptyNames) {
  char buffer[MAX_PATH];
  EXPECT_EQ(GetFullPathNameA(nullptr, MAX_PATH, buffer, nullptr), 0u);
  EXPECT_EQ(GetFullPathNameA("", MAX_PATH, buffer, nullptr), 0u);
  // With a zero-size buffer the call still reports 3: the length of "/x" plus its terminator.
  EXPECT_EQ(GetFullPathNameA("/x", 0, nullptr, nullptr), 3u);
}

}  // namespace
