/*
 * Maps shader version names to version tokens through a sorted constant table: LookUpTarget
 * binary-searches for the exact name, then requires every usage bit asked for to be set in the
 * entry.
 */
#include "shader/target_table.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "include/result_codes.h"

namespace {

// Sorted by name in byte order, for binary search.
constexpr TargetEntry TargetTable[] = {
    {"ps", 0xFFFF0000, 0},      {"ps.1.0", 0xFFFF0100, 3},  {"ps.1.1", 0xFFFF0101, 3},
    {"ps.1.2", 0xFFFF0102, 3},  {"ps.1.3", 0xFFFF0103, 3},  {"ps.1.4", 0xFFFF0104, 3},
    {"ps.2.0", 0xFFFF0200, 3},  {"ps.2.sw", 0xFFFF02FF, 3}, {"ps.2.x", 0xFFFF0201, 1},
    {"ps.3.0", 0xFFFF0300, 1},  {"ps.3.sw", 0xFFFF03FF, 1}, {"ps_1_0", 0xFFFF0100, 3},
    {"ps_1_1", 0xFFFF0101, 3},  {"ps_1_2", 0xFFFF0102, 3},  {"ps_1_3", 0xFFFF0103, 3},
    {"ps_1_4", 0xFFFF0104, 3},  {"ps_2_0", 0xFFFF0200, 3},  {"ps_2_sw", 0xFFFF02FF, 3},
    {"ps_2_x", 0xFFFF0201, 1},  {"ps_3_0", 0xFFFF0300, 1},  {"ps_3_sw", 0xFFFF03FF, 1},
    {"tx", 0x54580000, 0},      {"tx_1_0", 0x54580100, 6},  {"vs", 0xFFFE0000, 0},
    {"vs.1.0", 0xFFFE0100, 3},  {"vs.1.1", 0xFFFE0101, 3},  {"vs.2.0", 0xFFFE0200, 3},
    {"vs.2.sw", 0xFFFE02FF, 3}, {"vs.2.x", 0xFFFE0201, 1},  {"vs.3.0", 0xFFFE0300, 1},
    {"vs.3.sw", 0xFFFE03FF, 1}, {"vs_1_0", 0xFFFE0100, 3},  {"vs_1_1", 0xFFFE0101, 3},
    {"vs_2_0", 0xFFFE0200, 3},  {"vs_2_sw", 0xFFFE02FF, 3}, {"vs_2_x", 0xFFFE0201, 1},
    {"vs_3_0", 0xFFFE0300, 1},  {"vs_3_sw", 0xFFFE03FF, 1},
};

constexpr bool NameBefore(const TargetEntry& a, const TargetEntry& b) {
  return std::string_view(a.name) < std::string_view(b.name);
}
// Checked at compile time, so an entry added out of byte order (where '.' sorts before '_') stops
// the build instead of breaking the binary search.
static_assert(std::is_sorted(std::begin(TargetTable), std::end(TargetTable), NameBefore));

}  // namespace

HRESULT LookUpTarget(const char* name, DWORD usage, DWORD* version) {
  if (name == nullptr) return D3DERR_INVALIDCALL;
  TargetEntry key{name, 0, 0};
  // lower_bound gives the first entry whose name is not before name; the strcmp below then rejects
  // a near miss, e.g. "ps_2" lands on "ps_2_0" and fails.
  const TargetEntry* entry =
      std::lower_bound(std::begin(TargetTable), std::end(TargetTable), key, NameBefore);
  // With usage TargetForAssembly, "ps_2_0" (usage 3) passes while "ps" (0) and "tx_1_0" (6) fail;
  // a usage of 0 passes for every entry.
  if (entry == std::end(TargetTable) || std::strcmp(entry->name, name) != 0 ||
      (entry->usage & usage) != usage) {
    return E_FAIL;
  }
  // version may be null when only the check is wanted.
  if (version != nullptr) *version = entry->version;
  return S_OK;
}
