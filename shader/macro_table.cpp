/*
 * Keeps macro definitions by name. Each key views the definition's own name text, so that text
 * must stay alive while the definition is entered.
 */
#include "shader/macro_table.h"

#include <utility>

void MacroTable::Enter(MacroDefinition definition) {
  std::string_view name(definition.name);
  macros_.insert_or_assign(name, std::move(definition));
}

void MacroTable::Remove(std::string_view name) {
  macros_.erase(name);
}

MacroDefinition* MacroTable::Find(std::string_view name) {
  auto found = macros_.find(name);
  return found == macros_.end() ? nullptr : &found->second;
}
