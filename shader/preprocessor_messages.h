// Numbers of the preprocessor's messages, shared by the files of
// ShaderPreprocessor (directives, expressions, includes, macro expansion).
#pragma once

#include <cstdint>

constexpr std::uint32_t PreprocessorSyntaxError = 1500;
constexpr std::uint32_t TokensAfterDirective = 1501;
constexpr std::uint32_t EndOfFileInConditional = 1502;
constexpr std::uint32_t DivisionByZero = 1503;
constexpr std::uint32_t InvalidDirective = 1504;
constexpr std::uint32_t IncludeNeedsHandler = 1505;
constexpr std::uint32_t IncludesTooDeep = 1506;
constexpr std::uint32_t UnexpectedElif = 1508;
constexpr std::uint32_t UnexpectedElse = 1509;
constexpr std::uint32_t UnexpectedEndif = 1510;
constexpr std::uint32_t DuplicateMacroParameter = 1511;
// Too many #includes, or too much included text, in one assembly.
constexpr std::uint32_t IncludeLimitReached = 1512;
constexpr std::uint32_t ElifAfterElse = 1513;
constexpr std::uint32_t ElseAfterElse = 1514;
constexpr std::uint32_t EndOfFileInMacroExpansion = 1515;
constexpr std::uint32_t TooFewMacroArguments = 1516;
constexpr std::uint32_t FunctionLikeMacroInExpression = 1517;
