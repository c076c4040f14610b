/*
 * Parses the statements of a shader program by recursive descent and hands each instruction to the
 * encoder. AssemblyParser pulls terminals through Peek, which reads only when no lookahead is
 * held, and Accept, which consumes it; the rule methods follow the grammar from Statement down to
 * Literal. While the abort flag is clear, the rules build OperandRecords and a ShaderStatement,
 * which Finish checks against the shader version and encodes. Once the flag is set, the same rules
 * still run but only check syntax.
 */
#include "shader/assembly_grammar.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "shader/assembly_terminal.h"
#include "shader/operand_rules.h"
#include "shader/register_name_table.h"
#include "shader/statement_encoder.h"
#include "shader/unexpected_token.h"

namespace {

constexpr std::uint32_t SyntaxErrorNumber = 2000;
constexpr std::uint32_t CoissueVersion = 2027;
constexpr std::uint32_t PredicationVersion = 2028;
// Tokens to accept after a syntax error before the next one is reported.
constexpr int QuietTokensAfterError = 3;
// Brackets nested deeper than this (c[c[c[...]]]) end the parse.
constexpr int MaxIndexNesting = 100;
constexpr std::size_t LongestParserMessage = 255;

using Operand = std::unique_ptr<OperandRecord>;

// SkipToStatement resumes at these tokens: an entry point, a mnemonic, '+' for coissue and '(' for
// a predicate.
bool CanStartStatement(int terminal) {
  return terminal == TerminalEntryPoint || IsInstructionTerminal(terminal) || terminal == '+' ||
         terminal == '(';
}

// Predicates exist in vs_2_x, vs_2_sw, vs_3_x, ps_2_x, ps_2_sw and ps_3_x.
bool AllowsPredicate(int column) {
  return (column >= ColumnVs2x && column <= ColumnVs3sw) || column >= ColumnPs2x;
}

LiteralRecord LiteralOf(const TokenRecord& token) {
  return {token.kind, token.value};
}

// What follows the mnemonic of each instruction terminal.
struct InstructionShape {
  bool destination;
  int sources;
  int literals;
};

// Example: TerminalDestination2 (261) gives a destination and 261 - 259 = 2 sources, as in add r0,
// r1, r2; def gives a destination and four literals.
InstructionShape ShapeOf(int terminal) {
  switch (terminal) {
    case TerminalNoOperands:
      return {false, 0, 0};
    case TerminalDefineFloat:
    case TerminalDefineInteger:
      return {true, 0, 4};
    case TerminalDefineBoolean:
      return {true, 0, 1};
    case TerminalSource1:
      return {false, 1, 0};
    case TerminalSource2:
      return {false, 2, 0};
    default:
      return {true, terminal - TerminalDestination, 0};  // 259 to 263
  }
}

class AssemblyParser {
 public:
  explicit AssemblyParser(ShaderAssembler& assembler) : a_(assembler) {}
  bool Run();

 private:
  int Peek() {
    // A value of -1 marks an empty lookahead; the rules read a_.current for the token behind the
    // terminal returned here.
    if (lookahead_ < 0) lookahead_ = NextTerminal(a_);
    return lookahead_;
  }
  void Accept() {
    lookahead_ = -1;
    if (quiet_ > 0) --quiet_;
  }
  bool Fail() {
    // After a failure Fail stays silent until three more tokens have been accepted, so one bad
    // token does not raise a run of follow-on errors; it still returns false.
    if (quiet_ == 0 && !overflow_) OnSyntaxError(a_, "syntax error");
    quiet_ = QuietTokensAfterError;
    return false;
  }
  bool Expect(int terminal) {
    if (Peek() != terminal) return Fail();
    Accept();
    return true;
  }
  bool Building() const { return !a_.abortFlag; }

  bool SkipToStatement();
  bool Statement();
  bool EntryStatement();
  bool InstructionStatement();
  bool Instruction(std::unique_ptr<ShaderStatement>& statement);
  bool Operands(int terminal, ShaderStatement* statement);
  bool Destination(Operand& out);
  bool Source(Operand& out);
  bool Complement(const LiteralRecord& value, Operand& out);
  void IntegerLiteral(bool negate, LiteralRecord& out);
  bool SourceRegister(Operand& out);
  bool Register(Operand& out);
  bool Index(Operand& out);
  bool Term(Operand& out);
  bool Integer(LiteralRecord& out);
  bool Number(LiteralRecord& out);
  bool Boolean(LiteralRecord& out);
  bool Literal(int terminal, LiteralRecord& out);
  void Finish(std::unique_ptr<ShaderStatement> statement, Operand predicate, bool coissue);

  ShaderAssembler& a_;
  int lookahead_ = -1;  // no terminal read yet
  // Tokens left to accept before Fail reports again; each failure sets it to
  // QuietTokensAfterError.
  int quiet_ = 0;
  // Current depth of '[' brackets inside Register.
  int nesting_ = 0;
  // Set once the nesting limit is hit; it silences Fail and makes Run stop instead of
  // resynchronising.
  bool overflow_ = false;
};

bool AssemblyParser::Run() {
  for (;;) {
    // Terminals at or below TerminalEnd mark the end of input. A failed statement is skipped past,
    // unless nesting overflowed, in which case the parse ends with false.
    if (Peek() <= TerminalEnd) return true;
    if (Statement()) continue;
    if (overflow_) return false;
    if (!SkipToStatement()) return true;
  }
}

// Drops tokens that cannot start a statement; false at the end of input.
bool AssemblyParser::SkipToStatement() {
  while (!CanStartStatement(Peek())) {
    if (Peek() <= TerminalEnd) return false;
    // The token is dropped without Accept, so skipped tokens do not shorten the quiet period.
    lookahead_ = -1;
  }
  return true;
}

bool AssemblyParser::Statement() {
  return Peek() == TerminalEntryPoint ? EntryStatement() : InstructionStatement();
}

bool AssemblyParser::EntryStatement() {
  Accept();
  if (Peek() != TerminalIdentifier) return Fail();
  // Only the first entry point names the shader in the debug information.
  if (Building() && a_.entryPoint == nullptr) a_.entryPoint = a_.current.value.string;
  Accept();
  return true;
}

bool AssemblyParser::InstructionStatement() {
  // A leading '+' marks a coissued instruction, and a parenthesised source before the mnemonic is
  // its predicate.
  const bool coissue = Peek() == '+';
  if (coissue) Accept();
  Operand predicate;
  if (Peek() == '(') {
    Accept();
    if (!Source(predicate) || !Expect(')')) return false;
  }
  std::unique_ptr<ShaderStatement> statement;
  if (!Instruction(statement)) return false;
  // statement stays null while the abort flag is set, so nothing is finished then.
  if (statement) Finish(std::move(statement), std::move(predicate), coissue);
  return true;
}

void AssemblyParser::Finish(std::unique_ptr<ShaderStatement> statement, Operand predicate,
                            bool coissue) {
  if (!Building()) return;
  if (predicate) {
    // An unsupported predicate is reported and dropped, but the instruction is still encoded.
    if (AllowsPredicate(a_.column)) {
      statement->predicate = std::move(predicate);
    } else {
      ReportError(a_, &statement->position, PredicationVersion,
                  "instruction predication is not supported in this shader version");
    }
  }
  if (coissue) {
    // Coissue is accepted only in legacy pixel columns; otherwise the error is reported and the
    // statement is neither encoded nor recorded.
    if (!IsLegacyPixelColumn(a_.column)) {
      ReportError(a_, &statement->position, CoissueVersion,
                  "instruction coissue is not supported in this shader version");
      return;
    }
    statement->coissue = true;
  }
  // A failure to grow the token buffer ends the assembly through the error flag.
  if (FAILED(EncodeStatement(a_, *statement))) {
    ReportError(a_, &statement->position, 0, "internal error: out of memory");
    a_.abortFlag = true;
  }
  // Lines for debug information are recorded only when AssembleDebugInfo is set, after encoding,
  // from the statement's position and tokenOffset.
  if ((a_.flags & AssembleDebugInfo) != 0) {
    a_.statementLines.push_back(
        {statement->position.fileName, statement->position.line, statement->tokenOffset});
  }
}

bool AssemblyParser::Instruction(std::unique_ptr<ShaderStatement>& statement) {
  const int terminal = Peek();
  if (!IsInstructionTerminal(terminal)) return Fail();
  // The position and opcode data come from the token that classified the mnemonic, read before
  // Accept lets the next Peek move past it.
  if (Building()) {
    statement = std::make_unique<ShaderStatement>();
    statement->position = a_.current;
    statement->opcode = a_.classified.opcode;
    statement->resultModifiers = a_.classified.resultModifiers;
    statement->control = a_.classified.control;
  }
  Accept();
  return Operands(terminal, statement.get());
}

bool AssemblyParser::Operands(int terminal, ShaderStatement* statement) {
  const InstructionShape shape = ShapeOf(terminal);
  if (shape.destination) {
    Operand destination;
    if (!Destination(destination)) return false;
    if (statement) statement->destination = std::move(destination);
  }
  for (int i = 0; i < shape.sources; ++i) {
    // A comma separates operands; the first source needs one only when a destination came before
    // it.
    if ((i > 0 || shape.destination) && !Expect(',')) return false;
    Operand source;
    if (!Source(source)) return false;
    if (statement) statement->sources[i] = std::move(source);
  }
  for (int i = 0; i < shape.literals; ++i) {
    LiteralRecord literal;
    // Every literal needs a comma, the first one included, because only def instructions have
    // literals and each of them takes a destination.
    if (!Expect(',') || !Literal(terminal, literal)) return false;
    if (statement) statement->literals[i] = literal;
  }
  if (statement) statement->literalCount = shape.literals;
  return true;
}

bool AssemblyParser::Literal(int terminal, LiteralRecord& out) {
  switch (terminal) {
    case TerminalDefineFloat:
      return Number(out);
    case TerminalDefineInteger:
      return Integer(out);
    default:
      return Boolean(out);
  }
}

bool AssemblyParser::Destination(Operand& out) {
  if (!Register(out)) return false;
  if (Peek() != '.') return true;
  Accept();
  if (Peek() != TerminalIdentifier) return Fail();
  if (out) ApplyWriteMask(a_, *out, a_.current);
  Accept();
  return true;
}

bool AssemblyParser::Source(Operand& out) {
  const int first = Peek();
  // '!' negates logically. '-' before an integer starts a complement whose integer is negated, as
  // in -2 - r0. '-' before a register negates that register. '+' or a bare integer starts a
  // complement such as 1 - r0.
  if (first == '!') {
    Accept();
    if (!SourceRegister(out)) return false;
    if (out) ApplyNot(a_, *out);
    return true;
  }
  if (first == '-') {
    Accept();
    if (Peek() == TerminalIntegerLiteral) {
      LiteralRecord value;
      IntegerLiteral(true, value);
      return Complement(value, out);
    }
    if (!SourceRegister(out)) return false;
    if (out) ApplyNegate(a_, *out);
    return true;
  }
  if (first == '+' || first == TerminalIntegerLiteral) {
    LiteralRecord value;
    return Integer(value) && Complement(value, out);
  }
  return SourceRegister(out);
}

// The rest of a complement source, 1 - r0, after its integer.
bool AssemblyParser::Complement(const LiteralRecord& value, Operand& out) {
  if (!Expect('-') || !SourceRegister(out)) return false;
  if (out) ApplyComplement(a_, value, *out);
  return true;
}

bool AssemblyParser::SourceRegister(Operand& out) {
  if (!Register(out)) return false;
  if (Peek() != '.') return true;
  Accept();
  if (Peek() != TerminalIdentifier) return Fail();
  if (out) ApplySwizzle(a_, *out, a_.current);
  Accept();
  return true;
}

bool AssemblyParser::Register(Operand& out) {
  if (Peek() != TerminalIdentifier) return Fail();
  const TokenRecord name = a_.current;
  Accept();
  Operand index;
  if (Peek() == '[') {
    Accept();
    // Deep nesting ends the parse instead of recursing further; Run returns false when it sees
    // overflow_.
    if (++nesting_ > MaxIndexNesting) {
      overflow_ = true;
      OnSyntaxError(a_, "yacc stack overflow");
      return false;
    }
    const bool ok = Index(index) && Expect(']');
    --nesting_;
    if (!ok) return false;
  }
  if (Building()) out = ResolveRegister(a_, name, std::move(index));
  return true;
}

// Terms joined by '+'; they add up from the right: c[2 + a0.x + 3].
bool AssemblyParser::Index(Operand& out) {
  std::vector<Operand> terms;
  for (;;) {
    Operand term;
    if (!Term(term)) return false;
    terms.push_back(std::move(term));
    if (Peek() != '+') break;
    Accept();
  }
  if (!Building()) return true;
  // Links the terms right to left. For c[2 + a0.x + 3] the list is 2, a0.x, 3: 3 is added to a0.x,
  // that pair is added to 2, and the record for 2 becomes the index.
  out = std::move(terms.back());
  for (std::size_t i = terms.size() - 1; i-- > 0;) {
    AddIndex(a_, *terms[i], std::move(out));
    out = std::move(terms[i]);
  }
  return true;
}

bool AssemblyParser::Term(Operand& out) {
  const int first = Peek();
  // A signed or bare integer is a constant offset; anything else must be a register used as an
  // address.
  if (first == '+' || first == '-' || first == TerminalIntegerLiteral) {
    LiteralRecord offset;
    if (!Integer(offset)) return false;
    if (Building()) out = MakeIndex(offset);
    return true;
  }
  Operand address;
  if (!SourceRegister(address)) return false;
  if (address) out = MakeIndex(std::move(address));
  return true;
}

// Reads the integer literal at hand, negated modulo 2^32 when asked.
void AssemblyParser::IntegerLiteral(bool negate, LiteralRecord& out) {
  out = LiteralOf(a_.current);
  // Unsigned wraparound: a value of 5 becomes 4294967291, so a negative offset is kept in 32 bits.
  if (negate) out.value.integer = 0u - out.value.integer;
  Accept();
}

bool AssemblyParser::Integer(LiteralRecord& out) {
  const int first = Peek();
  // The sign is consumed first, so a sign with no integer after it fails at the literal check.
  if (first == '+' || first == '-') Accept();
  if (Peek() != TerminalIntegerLiteral) return Fail();
  IntegerLiteral(first == '-', out);
  return true;
}

// A def value: integers become floats of their unsigned value.
bool AssemblyParser::Number(LiteralRecord& out) {
  const int first = Peek();
  if (first == '+' || first == '-') Accept();
  const int terminal = Peek();
  if (terminal == TerminalIntegerLiteral) {
    out.kind = TokenKind::Float;
    // For example, -3 becomes the double -3.0, because the sign is applied after conversion, to
    // floats and integers alike.
    out.value.number = static_cast<double>(a_.current.value.integer);
  } else if (terminal == TerminalFloatLiteral) {
    out = LiteralOf(a_.current);
  } else {
    return Fail();
  }
  if (first == '-') out.value.number = -out.value.number;
  Accept();
  return true;
}

bool AssemblyParser::Boolean(LiteralRecord& out) {
  const int terminal = Peek();
  if (terminal != TerminalTrue && terminal != TerminalFalse) return Fail();
  out.kind = TokenKind::Integer;
  out.value.integer = terminal == TerminalTrue ? 1 : 0;
  Accept();
  return true;
}

}  // namespace

bool ParseStatements(ShaderAssembler& assembler) {
  // Each call gets a fresh parser, so the lookahead, quiet count and nesting start clear.
  return AssemblyParser(assembler).Run();
}

void OnSyntaxError(ShaderAssembler& assembler, const char* message) {
  assembler.errorFlag = true;
  const TokenRecord& token = assembler.current;
  // Messages other than the generic one are copied into a 256-byte buffer, so longer ones are cut
  // to 255 characters.
  if (std::strcmp(message, "syntax error") != 0) {
    char text[LongestParserMessage + 1];
    std::snprintf(text, sizeof text, "%s", message);
    ReportError(assembler, &token, 0, "%s", text);
    return;
  }
  // The generic error names the unexpected token. If that token is an identifier whose mnemonic
  // was rejected earlier, the recorded reason follows as a second error.
  ReportUnexpectedToken(assembler.log, SyntaxErrorNumber, token);
  if (token.kind != TokenKind::Identifier) return;
  if (assembler.pendingMnemonicError == MnemonicNotInVersion) {
    ReportError(assembler, &token, MnemonicNotInVersion,
                "'%s' is not a valid instruction in this shader version", token.value.string);
  } else if (assembler.pendingMnemonicError == MnemonicBadModifiers) {
    ReportError(assembler, &token, MnemonicBadModifiers, "invalid instruction modifiers '%s'",
                token.value.string);
  }
}
