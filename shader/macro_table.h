// MacroTable: the preprocessor's macro definitions by name. A definition of an
// existing name replaces it silently.
//   table.Enter(std::move(definition));
//   if (const MacroDefinition* macro = table.Find(name)) ...
#pragma once

#include <string_view>
#include <unordered_map>
#include <vector>

#include "shader/token_record.h"

struct MacroDefinition {
  const char* name = nullptr;
  std::vector<TokenRecord> parameters;  // empty for an object-like macro
  std::vector<TokenRecord> body;
  // For each body token of a function-like macro, the index of the parameter
  // it names (the first of that name), or -1.
  std::vector<int> bodyParameter;
  // Set while the macro's own expansion is being read, so that it does not
  // expand again inside itself.
  bool expanding = false;

  bool FunctionLike() const { return !parameters.empty(); }
};

class MacroTable {
 public:
  void Enter(MacroDefinition definition);
  void Remove(std::string_view name);
  MacroDefinition* Find(std::string_view name);

 private:
  std::unordered_map<std::string_view, MacroDefinition> macros_;
};
