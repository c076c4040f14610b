/*
 * Assembles shader text into a token buffer. AssembleFromText clears both outputs, switches the
 * thread to the C locale and owns a preprocessor. AssembleWith loads the text into that
 * preprocessor and runs the assembler over it. The preprocessor's log then becomes the message
 * buffer, whether or not assembly succeeded.
 */
#include "include/assemble_from_text.h"

#include <new>

#include "include/result_codes.h"
#include "shader/c_locale_scope.h"
#include "shader/shader_assembler.h"
#include "shader/shader_preprocessor.h"

namespace {

HRESULT AssembleWith(ShaderPreprocessor& preprocessor, LPCSTR text, UINT length,
                     const ShaderMacro* macros, IncludeHandler* includeHandler, DWORD flags,
                     ResultBuffer** tokens) {
  HRESULT hr = preprocessor.InitFromText(text, length, macros, includeHandler);
  if (FAILED(hr)) return hr;
  ShaderAssembler assembler;
  hr = RunAssembly(assembler, &preprocessor, flags, tokens);
  // Errors can still come from the text after the end of the program (read
  // when the assembly drains its source); the tokens then do not go out.
  if (SUCCEEDED(hr) && preprocessor.Log().ErrorCount() != 0) {
    (*tokens)->Release();
    *tokens = nullptr;
    hr = ResultBadSource;
  }
  return hr;
}

}  // namespace

HRESULT AssembleFromText(LPCSTR text, UINT length, const ShaderMacro* macros,
                         IncludeHandler* includeHandler, DWORD flags, ResultBuffer** tokens,
                         ResultBuffer** messages) {
  // Both outputs start null, so every return leaves them defined, including the out-of-memory
  // path.
  if (tokens != nullptr) *tokens = nullptr;
  if (messages != nullptr) *messages = nullptr;
  try {
    const CLocaleScope cLocale;
    // Declared here and not in AssembleWith so that its log outlives the assembly and can still
    // fill messages after a failure.
    ShaderPreprocessor preprocessor;
    const HRESULT hr =
        AssembleWith(preprocessor, text, length, macros, includeHandler, flags, tokens);
    if (messages != nullptr) preprocessor.Log().BuildMessageBuffer(messages);
    return hr;
  } catch (const std::bad_alloc&) {
    if (tokens != nullptr && *tokens != nullptr) (*tokens)->Release(), *tokens = nullptr;
    return E_OUTOFMEMORY;
  }
}
