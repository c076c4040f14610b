/*
 * Exercises #include handling, mostly through MapIncludeHandler, which serves texts from a map,
 * logs every OpenInclude call and checks each CloseInclude. The tests look at the order in which
 * included tokens arrive, what the handler is passed, how a missing or malformed include ends or
 * skips input, that conditionals close with their file, and the limits on nesting depth, include
 * count and total included text. A fixture writes real files to show that, with no handler,
 * includes are read from disk relative to the including file.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "preprocess_helpers.h"

namespace {

// Serves texts by name and frees each one when it is closed, so that a reader
// that keeps pointers into a closed text is caught.
class MapIncludeHandler : public IncludeHandler {
 public:
  // One entry per OpenInclude call, kept so tests can check kind, name and parent buffer.
  struct Call {
    IncludeKind kind;
    std::string name;
    LPCVOID parentData;
  };

  std::map<std::string, std::string> files;
  std::vector<Call> calls;
  // Maps each buffer handed out to its name; CloseInclude requires the pointer to be here, so a
  // double close or a stray pointer fails the test.
  std::map<LPCVOID, std::string> open;
  int closed = 0;

  HRESULT STDMETHODCALLTYPE OpenInclude(IncludeKind kind, LPCSTR name, LPCVOID parentData,
                                        LPCVOID* data, UINT* bytes) override {
    calls.push_back({kind, name, parentData});
    auto found = files.find(name);
    // Unknown names fail, which the tests use to model a missing file.
    if (found == files.end()) return E_FAIL;
    char* copy = new char[found->second.size() + 1];
    found->second.copy(copy, found->second.size());
    *data = copy;
    *bytes = static_cast<UINT>(found->second.size());
    open[copy] = name;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE CloseInclude(LPCVOID data) override {
    EXPECT_EQ(open.count(data), 1u);
    open.erase(data);
    delete[] static_cast<const char*>(data);
    ++closed;
    return S_OK;
  }
};

TEST(PreprocessorInclude, ThroughHandler) {
  MapIncludeHandler handler;
  handler.files["x.inc"] = "#define P(a) a ## _tail\n#include <y.inc>\nx";
  handler.files["y.inc"] = "y";
  Preprocessed out = Preprocess("#include \"x.inc\"\nP(q) after", nullptr, &handler);
  // y.inc's text lands where its #include stands, ahead of x; P, defined inside x.inc, stays
  // defined after that file ends and pastes q with _tail.
  EXPECT_EQ(out.tokens, "y x q_tail after");
  EXPECT_EQ(out.messages, "");
  ASSERT_EQ(handler.calls.size(), 2u);
  EXPECT_EQ(handler.calls[0].kind, IncludeKind::Quoted);
  EXPECT_EQ(handler.calls[0].name, "x.inc");
  // The root text has no parent buffer, while the nested include is given x.inc's buffer.
  EXPECT_EQ(handler.calls[0].parentData, nullptr);
  EXPECT_EQ(handler.calls[1].kind, IncludeKind::AngleBracket);
  EXPECT_EQ(handler.calls[1].name, "y.inc");
  EXPECT_NE(handler.calls[1].parentData, nullptr);
  EXPECT_EQ(handler.closed, 2);
}

TEST(PreprocessorInclude, FailuresStopPreprocessing) {
  MapIncludeHandler handler;
  // A missing file ends preprocessing at that line: a comes out, b never does, and the message has
  // no line prefix.
  Preprocessed failed = Preprocess("a\n#include \"x.inc\"\nb", nullptr, &handler);
  EXPECT_EQ(failed.tokens, "a");
  EXPECT_EQ(failed.result, E_FAIL);
  EXPECT_EQ(failed.messages, "failed to open source file: 'x.inc'\n");

  // Without a handler, an include from in-memory text fails with X1505.
  Preprocessed memory = Preprocess("#include \"x.inc\"\nb");
  EXPECT_EQ(memory.result, E_FAIL);
  EXPECT_EQ(memory.messages,
            "(1): error X1505: include interface required to support #include from resource or "
            "memory\n");

  Preprocessed noName = Preprocess("#include x.inc\nb", nullptr, &handler);
  // An unquoted name is a syntax error; only that directive line is dropped and b still follows.
  EXPECT_EQ(noName.tokens, "b");
  EXPECT_EQ(noName.messages, "(1): error X1500: syntax error : unexpected token 'x'\n");
}

TEST(PreprocessorInclude, ConditionalsEndWithTheirFile) {
  MapIncludeHandler handler;
  handler.files["open1.inc"] = "#if 1\na";
  handler.files["open0.inc"] = "#if 0\na";
  Preprocessed one = Preprocess("#include \"open1.inc\"\nb", nullptr, &handler);
  // The #if 1 left open in open1.inc is reported at that file's end, and b still comes out.
  EXPECT_EQ(one.tokens, "a b");
  EXPECT_EQ(one.messages, "open1.inc(2): error X1502: unexpected end of file\n");
  // An #if 0 left open keeps the includer's text from being passed on.
  Preprocessed zero = Preprocess("#include \"open0.inc\"\nb", nullptr, &handler);
  EXPECT_EQ(zero.tokens, "");
  EXPECT_EQ(zero.messages, "open0.inc(2): error X1502: unexpected end of file\n");
}

// Each file n includes file n+1 up to the last.
MapIncludeHandler ChainHandler(int last) {
  MapIncludeHandler handler;
  for (int n = 1; n < last; ++n) {
    handler.files[std::to_string(n)] = "#include \"" + std::to_string(n + 1) + "\"\n";
  }
  // The last file holds the only token, so "leaf" shows that every level was opened.
  handler.files[std::to_string(last)] = "leaf";
  return handler;
}

TEST(PreprocessorInclude, NestingDepth) {
  MapIncludeHandler deepest = ChainHandler(31);
  Preprocessed fits = Preprocess("#include \"1\"\n", nullptr, &deepest);
  EXPECT_EQ(fits.tokens, "leaf");
  EXPECT_EQ(fits.messages, "");

  // Thirty-two files in a chain is one level too many; the error names file 31, whose include
  // would open the 32nd.
  MapIncludeHandler tooDeep = ChainHandler(32);
  Preprocessed fails = Preprocess("#include \"1\"\n", nullptr, &tooDeep);
  EXPECT_EQ(fails.result, E_FAIL);
  EXPECT_EQ(fails.messages, "31(1): error X1506: too many nested #includes\n");
  // Every file that was opened is closed, even though the assembly failed.
  EXPECT_EQ(tooDeep.closed, 31);
}

// Each file includes the next twice, so the includes double at every level:
// the assembly's limit on their number ends it, whatever the depth.
TEST(PreprocessorInclude, IncludeBombStopsAtTheIncludeLimit) {
  MapIncludeHandler doubling;
  // Complete, this would need 1 + 2 + 4 + ... + 8192 = 16383 includes, so the limit is reached
  // long before file 14.
  for (int n = 1; n < 14; ++n) {
    const std::string next = "#include \"" + std::to_string(n + 1) + "\"\n";
    doubling.files[std::to_string(n)] = next + next;
  }
  doubling.files["14"] = "x";
  Preprocessed bomb = Preprocess("#include \"1\"\n", nullptr, &doubling);
  EXPECT_EQ(bomb.result, E_FAIL);
  EXPECT_EQ(bomb.messages,
            "1(2): error X1512: too many #includes: more than 8192 in one assembly\n");
  // The include over the limit never reaches the handler: exactly 8192 calls are made.
  EXPECT_EQ(doubling.calls.size(), 8192u);
  EXPECT_TRUE(doubling.open.empty());
}

// Included text counts in all, across files: a 1 MB file included again and
// again ends the assembly once 32 MB have come in.
TEST(PreprocessorInclude, IncludedTextStopsAtItsLimit) {
  MapIncludeHandler handler;
  handler.files["big.inc"] = "//" + std::string(1 << 20, 'x') + "\n";
  std::string text;
  for (int i = 0; i < 40; ++i) text += "#include \"big.inc\"\n";
  Preprocessed out = Preprocess(text + "after", nullptr, &handler);
  EXPECT_EQ(out.result, E_FAIL);
  EXPECT_EQ(out.tokens, "");
  EXPECT_EQ(out.messages,
            "(32): error X1512: included text too large: more than 32 MB in one assembly\n");
}

class PreprocessorFiles : public testing::Test {
 protected:
  void SetUp() override {
    // Each process gets its own directory under the test temp dir, so parallel runs do not share
    // files.
    root_ = std::filesystem::path(testing::TempDir()) /
            ("preprocess_files_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root_ / "sub");
    // a.inc reaches c.inc through sub/b.inc's "../c.inc", which resolves only against b.inc's own
    // directory.
    Write("a.inc", "#include \"sub/b.inc\"\na __FILE__");
    Write("sub/b.inc", "#include \"../c.inc\"\nb");
    Write("c.inc", "c");
    Write("empty.inc", "");
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  void Write(const char* name, const char* text) { std::ofstream(root_ / name) << text; }

  std::filesystem::path root_;
};

TEST_F(PreprocessorFiles, ResolvedFromTheIncludingFilesDirectory) {
  std::string a = (root_ / "a.inc").string();
  Preprocessed out = Preprocess("#line 1 \"main.vsh\"\n#include \"" + a + "\"\n#include \"" +
                                (root_ / "empty.inc").string() + "\"\nend");
  // Tokens come out innermost first; __FILE__ in a.inc gives the path as written in the include,
  // and empty.inc adds nothing and no message.
  EXPECT_EQ(out.tokens, "c b a \"" + a + "\" end");
  EXPECT_EQ(out.messages, "");

  Preprocessed missing = Preprocess("#line 1 \"main.vsh\"\n#include \"" + a + "x\"\n");
  // A file missing on disk gives the same message form as a handler failure.
  EXPECT_EQ(missing.messages, "failed to open source file: '" + a + "x'\n");
  EXPECT_EQ(missing.result, E_FAIL);
}

}  // namespace
