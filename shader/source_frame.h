// SourceFrame: one source on the preprocessor's stack (the caller's text or an
// included file) with its tokenizer and its own conditional stack, so that
// conditionals never span files. Included text is copied into the arena, so the
// tokens read from it (kept in macro bodies) stay valid after the file ends.
#pragma once

#include <cstdint>
#include <vector>

#include "include/include_handler.h"
#include "shader/shader_tokenizer.h"

struct ConditionalFrame {
  bool taken;  // a branch was chosen, or nothing may be chosen (pushed while skipping)
  bool outer;  // whether tokens were passed on when the #if was met
  bool elseSeen;
};

struct SourceFrame {
  SourceFrame() = default;
  SourceFrame(const SourceFrame&) = delete;
  SourceFrame& operator=(const SourceFrame&) = delete;
  // Gives the text back to the handler that opened it.
  ~SourceFrame();

  ShaderTokenizer tokenizer;  // its file name is the display name
  std::vector<ConditionalFrame> conditionals;
  IncludeHandler* handler = nullptr;  // set when the handler opened the text
  LPCVOID handlerData = nullptr;      // the handler's own data, given back on close
  const char* directory = nullptr;    // with separator, for files opened by path
};
