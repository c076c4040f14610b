// The arithmetic of #if and #elif: unsigned 32-bit values, C precedence without
// the bitwise and shift operators, "defined (name)", and macro names whose body
// is a single integer. Parsed by recursive descent; nesting is bounded so that
// hostile text cannot exhaust the stack.
#include <cstring>

#include "shader/preprocessor_messages.h"
#include "shader/shader_preprocessor.h"

namespace {

// Nesting of parentheses, unary operators and conditional branches that the
// expression parser accepts; one more is reported as a stack overflow.
constexpr int NestingLimit = 500;

// Binary operators from the loosest binding level to the tightest.
constexpr const char* BinaryLevels[][5] = {
    {"||", nullptr},       {"&&", nullptr},
    {"==", "!=", nullptr}, {"<", ">", "<=", ">=", nullptr},
    {"+", "-", nullptr},   {"*", "/", nullptr},
};
// There are six levels, from "||" down to "*" and "/".
constexpr int BinaryLevelCount = sizeof BinaryLevels / sizeof BinaryLevels[0];

// The table's own string is returned, so Apply can switch on its characters.
const char* MatchOperator(const TokenRecord& token, const char* const* operators) {
  for (; *operators != nullptr; ++operators) {
    if (IsOperator(token, *operators)) return *operators;
  }
  return nullptr;
}

// '&' and '|' here can only be "&&" and "||", since the table has no single-character forms. '='
// is "==" and '!' is "!=". Arithmetic wraps and comparisons are unsigned: 3 - 5 gives 4294967294,
// and "0 - 1 > 0" is 1.
std::uint32_t Apply(const char* op, std::uint32_t a, std::uint32_t b) {
  switch (op[0]) {
    case '|':
      return (a != 0 || b != 0) ? 1 : 0;
    case '&':
      return (a != 0 && b != 0) ? 1 : 0;
    case '=':
      return a == b ? 1 : 0;
    case '!':
      return a != b ? 1 : 0;
    case '<':
      return (op[1] == '=' ? a <= b : a < b) ? 1 : 0;
    case '>':
      return (op[1] == '=' ? a >= b : a > b) ? 1 : 0;
    case '+':
      return a + b;
    case '-':
      return a - b;
    case '*':
      return a * b;
    default:
      return a / b;  // the caller rules out a zero divisor
  }
}

}  // namespace

// Evaluation fails in three cases: when the parse stopped, when tokens remain (as in "#if 1 2"),
// or when an error that does not stop the parse, such as division by zero, failed the directive.
bool ShaderPreprocessor::EvaluateExpression(std::uint32_t* value) {
  nesting_ = 0;
  parseStopped_ = false;
  NextDirectiveToken();
  *value = ParseConditional();
  if (parseStopped_) return false;
  if (!DirectiveLineEnded()) {
    ReportSyntaxError();
    return false;
  }
  return !line_.DirectiveFailed();
}

void ShaderPreprocessor::ExpressionSyntaxError() {
  ReportSyntaxError();
  parseStopped_ = true;
}

bool ShaderPreprocessor::EnterNesting() {
  // nesting_ is reset on each evaluation. The 500th nested level is refused and stops the parse.
  if (++nesting_ < NestingLimit) return true;
  if (emitting_) log_.AddError(&directiveToken_, 0, "yacc stack overflow");
  line_.FailDirective();
  parseStopped_ = true;
  return false;
}

// Both branches are always parsed and computed. The recursion on the false branch groups "a ? b :
// c ? d : e" as "a ? b : (c ? d : e)".
std::uint32_t ShaderPreprocessor::ParseConditional() {
  std::uint32_t condition = ParseBinary(0);
  if (parseStopped_ || !IsOperator(directiveToken_, "?")) return condition;
  NextDirectiveToken();
  std::uint32_t whenTrue = ParseBinary(0);
  if (parseStopped_) return 0;
  if (!IsOperator(directiveToken_, ":")) {
    ExpressionSyntaxError();
    return 0;
  }
  NextDirectiveToken();
  if (!EnterNesting()) return 0;
  std::uint32_t whenFalse = ParseConditional();
  --nesting_;
  return condition != 0 ? whenTrue : whenFalse;
}

// Recursion over the levels is at most six deep whatever the input, so it is not counted. The loop
// makes operators left-associative: 8 - 3 - 2 is (8 - 3) - 2 = 3.
std::uint32_t ShaderPreprocessor::ParseBinary(int level) {
  if (level == BinaryLevelCount) return ParseUnary();
  std::uint32_t left = ParseBinary(level + 1);
  while (!parseStopped_) {
    const char* op = MatchOperator(directiveToken_, BinaryLevels[level]);
    if (op == nullptr) break;
    NextDirectiveToken();
    std::uint32_t right = ParseBinary(level + 1);
    // After a failure the remaining operands are still read, so the whole line is consumed, but
    // left no longer changes.
    if (parseStopped_ || line_.DirectiveFailed()) continue;
    if (op[0] == '/' && right == 0) {
      log_.AddError(&directiveToken_, DivisionByZero,
                    "division by zero in preprocessor expression");
      line_.FailDirective();
      continue;
    }
    left = Apply(op, left, right);
  }
  return left;
}

std::uint32_t ShaderPreprocessor::ParseUnary() {
  const char* op = nullptr;
  // At most one of the three matches. Each repeated operator, as in "- - 1", is one counted
  // nesting level.
  if (IsOperator(directiveToken_, "!")) op = "!";
  if (IsOperator(directiveToken_, "-")) op = "-";
  if (IsOperator(directiveToken_, "+")) op = "+";
  if (op == nullptr) return ParsePrimary();
  NextDirectiveToken();
  if (!EnterNesting()) return 0;
  std::uint32_t operand = ParseUnary();
  --nesting_;
  if (op[0] == '!') return operand == 0 ? 1 : 0;
  // Negation wraps: "-1" gives 4294967295. Unary plus returns the operand unchanged.
  return op[0] == '-' ? 0u - operand : operand;
}

std::uint32_t ShaderPreprocessor::ParsePrimary() {
  // The token is copied because NextDirectiveToken overwrites directiveToken_.
  TokenRecord token = directiveToken_;
  if (IsIntegerToken(token)) {
    NextDirectiveToken();
    return token.value.integer;
  }
  if (IsOperator(token, "(")) {
    NextDirectiveToken();
    if (!EnterNesting()) return 0;
    std::uint32_t value = ParseConditional();
    --nesting_;
    if (parseStopped_) return 0;
    if (!IsOperator(directiveToken_, ")")) {
      ExpressionSyntaxError();
      return 0;
    }
    NextDirectiveToken();
    return value;
  }
  if (token.kind != TokenKind::Identifier) {
    ExpressionSyntaxError();
    return 0;
  }
  NextDirectiveToken();
  if (std::strcmp(token.value.string, "defined") != 0) return MacroValue(token);
  return ParseDefined();
}

std::uint32_t ShaderPreprocessor::ParseDefined() {
  // "defined" needs its parentheses around a name.
  if (!IsOperator(directiveToken_, "(")) {
    ExpressionSyntaxError();
    return 0;
  }
  NextDirectiveToken();
  TokenRecord name = directiveToken_;
  if (name.kind != TokenKind::Identifier || std::strcmp(name.value.string, "defined") == 0) {
    ExpressionSyntaxError();
    return 0;
  }
  NextDirectiveToken();
  if (!IsOperator(directiveToken_, ")")) {
    ExpressionSyntaxError();
    return 0;
  }
  NextDirectiveToken();
  return macros_.Find(name.value.string) != nullptr ? 1 : 0;
}

std::uint32_t ShaderPreprocessor::MacroValue(const TokenRecord& name) {
  // Macros are not expanded here: a name stands for its body only when that is
  // one integer.
  const MacroDefinition* macro = macros_.Find(name.value.string);
  // An undefined name counts as 0. Once the directive has failed, every name gives 0 without
  // further messages.
  if (macro == nullptr || line_.DirectiveFailed()) return 0;
  if (macro->FunctionLike()) {
    log_.AddError(&directiveToken_, FunctionLikeMacroInExpression,
                  "functional defines in preprocessor expressions not yet implemented");
    // The message is logged, but parsing goes on with the value 1.
    return 1;
  }
  // "#define X" gives 0 and "#define X 7" gives 7. "#define X 1+1" gives 1, because its body has
  // three tokens.
  if (macro->body.empty()) return 0;
  if (macro->body.size() == 1 && IsIntegerToken(macro->body[0])) {
    return macro->body[0].value.integer;
  }
  return 1;
}
