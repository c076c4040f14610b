// Version columns: every per-version rule of the assembler and the validator
// (instruction shapes, register counts, encoding details) is a table indexed
// by one of fifteen columns, chosen once from the shader's version token.
#pragma once

#include <cstdint>

constexpr int VersionColumnCount = 15;
constexpr int NoVersionColumn = -1;

enum VersionColumn : int {
  ColumnVs11 = 0,
  ColumnVs20 = 1,
  ColumnVs2x = 2,
  ColumnVs2sw = 3,
  ColumnVs30 = 4,
  ColumnVs3sw = 5,
  ColumnPs11 = 6,
  ColumnPs12 = 7,
  ColumnPs13 = 8,
  ColumnPs14 = 9,
  ColumnPs20 = 10,
  ColumnPs2x = 11,
  ColumnPs2sw = 12,
  ColumnPs30 = 13,
  ColumnPs3sw = 14,
};

// The column of a version token, or NoVersionColumn for a version neither
// the assembler nor the validator knows.
int VersionColumnOf(std::uint32_t versionToken);

inline bool IsVertexColumn(int column) {
  return column >= ColumnVs11 && column <= ColumnVs3sw;
}
inline bool IsPixelColumn(int column) {
  return column >= ColumnPs11 && column <= ColumnPs3sw;
}
// ps_1_1 to ps_1_4: the pixel versions with instruction modifiers and coissue.
inline bool IsLegacyPixelColumn(int column) {
  return column >= ColumnPs11 && column <= ColumnPs14;
}
// Versions from vs_2_0 and ps_2_0 on count an instruction's parameter tokens
// in its instruction token.
inline bool HasInstructionLength(int column) {
  return column != ColumnVs11 && !IsLegacyPixelColumn(column);
}
// vs_3_0, vs_3_sw, ps_3_0, ps_3_sw.
inline bool IsModel3Column(int column) {
  return column == ColumnVs30 || column == ColumnVs3sw || column == ColumnPs30 ||
         column == ColumnPs3sw;
}
