/*
 * Maps a shader version token to its version column by exact comparison against a token list in
 * VersionColumn order.
 */
#include "d3d/shader_version_column.h"

namespace {

// Entry k is the token of column k, so this order must follow the VersionColumn enumerators.
constexpr std::uint32_t ColumnVersionTokens[VersionColumnCount] = {
    0xFFFE0101, 0xFFFE0200, 0xFFFE0201, 0xFFFE02FF, 0xFFFE0300, 0xFFFE03FF, 0xFFFF0101, 0xFFFF0102,
    0xFFFF0103, 0xFFFF0104, 0xFFFF0200, 0xFFFF0201, 0xFFFF02FF, 0xFFFF0300, 0xFFFF03FF,
};

}  // namespace

// Any token not listed exactly gives NoVersionColumn.
int VersionColumnOf(std::uint32_t versionToken) {
  for (int column = 0; column < VersionColumnCount; ++column) {
    if (ColumnVersionTokens[column] == versionToken) return column;
  }
  return NoVersionColumn;
}
