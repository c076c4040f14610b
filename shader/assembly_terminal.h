// The terminals of the assembly grammar: what the lexer hook turns each token
// into. A one-byte operator is its own character code.
#pragma once

enum AssemblyTerminal : int {
  TerminalEnd = 0,
  TerminalEntryPoint = 257,
  TerminalNoOperands = 258,    // nop, ret, else ...
  TerminalDestination = 259,   // dcl, texkill ...
  TerminalDestination1 = 260,  // destination and one source
  TerminalDestination2 = 261,
  TerminalDestination3 = 262,
  TerminalDestination4 = 263,
  TerminalDefineFloat = 264,    // def
  TerminalDefineInteger = 265,  // defi
  TerminalDefineBoolean = 266,  // defb
  TerminalSource1 = 267,        // one source, no destination
  TerminalSource2 = 268,        // two sources, no destination
  TerminalIdentifier = 269,
  TerminalIntegerLiteral = 270,
  TerminalFloatLiteral = 271,
  TerminalOther = 272,
  TerminalTrue = 273,
  TerminalFalse = 274,
};

inline bool IsInstructionTerminal(int terminal) {
  return terminal >= TerminalNoOperands && terminal <= TerminalSource2;
}
