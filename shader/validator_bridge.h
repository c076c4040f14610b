// The bridge to the runtime's shader validator ("Direct3DShaderValidatorCreate9"
// of d3d9.dll): created after the version line unless validation is skipped,
// fed every instruction as it is written, and its findings turned into
// messages numbered from 5000. Without the runtime or the export the assembly
// simply runs unvalidated.
#pragma once

#include "shader/shader_assembler.h"

// Creates the validator and begins validation. S_OK also when there is no
// validator; a failure of Begin is returned.
HRESULT StartValidation(ShaderAssembler& assembler);
// Hands the tokens written since the last call to the validator, attributing
// its messages to position. A refusal sets the error and abort flags.
HRESULT ValidateNewTokens(ShaderAssembler& assembler, const TokenRecord& position);
// Ends validation; the validator's result.
HRESULT EndValidation(ShaderAssembler& assembler);
// Releases the validator, if any.
void ReleaseValidator(ShaderAssembler& assembler);
