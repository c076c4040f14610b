// MacroTable: the preprocessor's macro definitions by name. A definition of an
// existing name replaces it silently.
//   table.Enter(std::move(definition));
//   if (const MacroDefinition* macro = table.Find(name)) ...
#pragma once

#include <cstdint>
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

// FNV-1a: names are short, so a simple inline hash beats a general one.
struct MacroNameHash {
  std::size_t operator()(std::string_view name) const {
    std::uint64_t hash = 14695981039346656037ull;
    for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return static_cast<std::size_t>(hash);
  }
};

class MacroTable {
 public:
  void Enter(MacroDefinition definition);
  void Remove(std::string_view name);
  MacroDefinition* Find(std::string_view name);

 private:
  std::unordered_map<std::string_view, MacroDefinition, MacroNameHash> macros_;
};
