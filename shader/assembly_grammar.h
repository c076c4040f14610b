// The assembly grammar: the statements after the version line, parsed by
// recursive descent with one token of lookahead that is read only when a
// rule needs it. Each finished instruction becomes a ShaderStatement that is
// encoded at once. A syntax error is reported for the first bad token of a
// statement; parsing resumes at the next token that can start a statement and
// stays quiet until three tokens have been accepted.
#pragma once

#include "shader/shader_assembler.h"

// Parses to the end of input. False when the parse ended early (nesting too
// deep for the parser); the error is then reported.
bool ParseStatements(ShaderAssembler& assembler);
// Reports a parse error: "syntax error" describes the current token and the
// reason its word was no instruction; other messages are reported as they are.
void OnSyntaxError(ShaderAssembler& assembler, const char* message);
