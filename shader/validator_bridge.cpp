/*
 * Feeds the assembler's tokens to the runtime shader validator from d3d9.dll as they are written,
 * turning its findings into assembler warnings and errors. StartValidation opens a session,
 * ValidateNewTokens passes each batch of unseen tokens with the position to report at,
 * EndValidation closes it and ReleaseValidator drops it; with no validator the later steps do
 * nothing.
 */
#include "shader/validator_bridge.h"

#include "platform/modules.h"

namespace {

constexpr std::uint32_t ValidatorMessageBase = 5000;

// Called by the validator for each finding during Instruction and End.
HRESULT OnValidatorMessage(const char* /*file*/, int /*line*/, DWORD severity, DWORD number,
                           const char* text, void* context) {
  ShaderAssembler& assembler = *static_cast<ShaderAssembler*>(context);
  const DWORD level = severity & 0xFFFF;
  const char* message = text != nullptr ? text : "";
  // Severity levels 1 and 5 are warnings and 2 and 6 errors; other levels are dropped. Numbers are
  // offset by 5000, e.g. 12 is reported as 5012.
  if (level == 1 || level == 5) {
    ReportWarning(assembler, &assembler.validatorPosition, ValidatorMessageBase + number, "%s",
                  message);
  } else if (level == 2 || level == 6) {
    ReportError(assembler, &assembler.validatorPosition, ValidatorMessageBase + number, "%s",
                message);
  }
  return 0;
}

IDirect3DShaderValidator9* CreateValidator() {
  // Uses d3d9.dll if already loaded, else loads it; any failure yields null.
  HMODULE runtime = GetModuleHandleA("d3d9.dll");
  if (runtime == nullptr) runtime = LoadLibraryA("d3d9.dll");
  if (runtime == nullptr) return nullptr;
  const FARPROC proc = GetProcAddress(runtime, "Direct3DShaderValidatorCreate9");
  if (proc == nullptr) return nullptr;
  return reinterpret_cast<Direct3DShaderValidatorCreate9Proc>(proc)();
}

}  // namespace

HRESULT StartValidation(ShaderAssembler& assembler) {
  if ((assembler.flags & AssembleSkipValidation) != 0) return S_OK;
  assembler.validator = CreateValidator();
  // A missing validator is not an error; assembly goes on unvalidated.
  if (assembler.validator == nullptr) return S_OK;
  const HRESULT hr = assembler.validator->Begin(OnValidatorMessage, &assembler, 0);
  if (FAILED(hr)) assembler.errorFlag = true;
  return hr;
}

HRESULT ValidateNewTokens(ShaderAssembler& assembler, const TokenRecord& position) {
  TokenBuffer& tokens = assembler.tokens;
  if (assembler.validator == nullptr || tokens.ValidatedCount() == tokens.Count()) return S_OK;
  // Findings raised during this call are reported at this position.
  assembler.validatorPosition = position;
  const std::uint32_t first = tokens.ValidatedCount();
  const HRESULT hr =
      assembler.validator->Instruction(position.fileName, static_cast<int>(position.line),
                                       tokens.Tokens() + first, tokens.Count() - first);
  if (FAILED(hr)) assembler.errorFlag = assembler.abortFlag = true;
  // Marked even on failure, so the same tokens are never sent twice.
  tokens.MarkAllValidated();
  return hr;
}

HRESULT EndValidation(ShaderAssembler& assembler) {
  if (assembler.validator == nullptr) return S_OK;
  return assembler.validator->End();
}

void ReleaseValidator(ShaderAssembler& assembler) {
  if (assembler.validator == nullptr) return;
  assembler.validator->Release();
  // Nulled so repeated calls, and any later validation step, do nothing.
  assembler.validator = nullptr;
}
