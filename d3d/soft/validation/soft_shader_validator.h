// The runtime's shader validator: checks a shader token stream handed over
// one instruction at a time and reports each finding through the caller's
// callback, as error (severity 2) with its own number.
#pragma once

#include <cstdint>
#include <set>
#include <utility>

#include "d3d/shader_instruction_table.h"
#include "d3d/shader_validator.h"

namespace d3dsoft {

// Numbers of the findings.
enum ValidatorFinding : DWORD {
  kFindingBadVersion = 1,
  kFindingNoVersion = 2,
  kFindingUnknownInstruction = 3,
  kFindingMalformedToken = 4,
  kFindingTruncated = 5,
  kFindingLengthMismatch = 6,
  kFindingBadRegister = 7,
  kFindingRegisterRange = 8,
  kFindingNotReadable = 9,
  kFindingNotWritable = 10,
  kFindingUndeclared = 11,
  kFindingUninitialized = 12,
  kFindingTooManyArithmetic = 13,
  kFindingTooManyTexture = 14,
  kFindingAfterEnd = 15,
  kFindingMissingEnd = 16,
  kFindingBadModifier = 17,
  kFindingRelativeAddress = 18,
  kFindingDuplicateDeclaration = 19,
};

class SoftShaderValidator final : public IDirect3DShaderValidator9 {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE Begin(ShaderValidatorCallback callback, void* context,
                                  DWORD flags) override;
  HRESULT STDMETHODCALLTYPE Instruction(const char* file, int line, const DWORD* tokens,
                                        DWORD count) override;
  HRESULT STDMETHODCALLTYPE End() override;

 private:
  struct Cursor;
  // How an instruction uses a register it names.
  enum class Access { Read, Write, Declare };

  void Reset();
  void Report(DWORD number, const char* format, ...);
  void CheckVersion(DWORD token);
  std::size_t CheckInstruction(const DWORD* tokens, std::size_t count);
  void CheckOperands(Cursor& cursor, std::uint32_t opcode, OperandShape shape, bool predicated,
                     unsigned& destMask);
  void CheckDeclaration(Cursor& cursor);
  void CheckDestination(Cursor& cursor, int allowedType, Access access);
  void CheckSource(Cursor& cursor, unsigned readPositions);
  void CheckPredicate(Cursor& cursor);
  void CheckRelative(Cursor& cursor, DWORD token);
  bool CheckRegister(int type, std::uint32_t number, Access access, bool relative);
  void CountSlots(bool texture, int slots);

  ULONG refCount_ = 1;
  ShaderValidatorCallback callback_ = nullptr;
  void* context_ = nullptr;
  const char* file_ = nullptr;
  int line_ = 0;
  bool failed_ = false;  // a finding in the current call
  bool begun_ = false;
  bool sawVersion_ = false;
  int column_ = -1;
  bool ended_ = false;
  std::uint32_t arithmeticSlots_ = 0;
  std::uint32_t textureSlots_ = 0;
  std::set<std::pair<int, std::uint32_t>> declared_;
  unsigned tempWritten_[32] = {};
};

}  // namespace d3dsoft

// The export "Direct3DShaderValidatorCreate9" of d3d9.dll.
IDirect3DShaderValidator9* Direct3DShaderValidatorCreate9();
