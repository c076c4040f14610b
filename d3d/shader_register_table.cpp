/*
 * Holds one row per register type, with its vertex and pixel prefixes and a register count for
 * each version column. Both public functions find the row by its D3DSPR_ code. RegisterCountIn
 * then reads the column's count, and RegisterPrefixIn picks the prefix for the column's shader
 * kind. An out-of-range column or an unknown code gives 0 or "".
 */
#include "d3d/shader_register_table.h"

#include "d3d/d3d9_shader_tokens.h"
#include "d3d/shader_version_column.h"

namespace {

// Register file sizes per version column; 0 means absent.
struct RegisterFile {
  // The D3DSPR_ code that lookups match; the first row with a given code wins.
  std::int32_t type;
  // "" where vertex versions have no name for this type.
  const char* vertexPrefix;
  // Pixel columns may name the same code differently: D3DSPR_ADDR is "a" here but "t" in pixel
  // versions.
  const char* pixelPrefix;
  // Indexed by VersionColumn, in the same order as ColumnVersionTokens.
  std::uint32_t counts[VersionColumnCount];
};

// clang-format off
constexpr RegisterFile RegisterFiles[] = {
    {D3DSPR_TEMP, "r", "r", {12, 12, 32, 32, 32, 32, 2, 2, 2, 6, 12, 32, 32, 32, 32}},
    {D3DSPR_INPUT, "v", "v", {16, 16, 16, 16, 16, 16, 2, 2, 2, 2, 2, 2, 2, 10, 14}},
    {D3DSPR_CONST, "c", "c", {2048, 2048, 2048, 2048, 2048, 2048, 8, 8, 8, 8, 32, 32, 2048, 224, 2048}},
    {D3DSPR_CONST2, "c", "c", {2048, 2048, 2048, 2048, 2048, 2048, 0, 0, 0, 0, 0, 0, 2048, 0, 2048}},
    {D3DSPR_CONST3, "c", "c", {2048, 2048, 2048, 2048, 2048, 2048, 0, 0, 0, 0, 0, 0, 2048, 0, 2048}},
    {D3DSPR_CONST4, "c", "c", {2048, 2048, 2048, 2048, 2048, 2048, 0, 0, 0, 0, 0, 0, 2048, 0, 2048}},
    {D3DSPR_ADDR, "a", "t", {1, 1, 1, 1, 1, 1, 4, 4, 4, 6, 8, 8, 8, 0, 0}},
    {D3DSPR_RASTOUT, "oPos", "", {3, 3, 3, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {D3DSPR_ATTROUT, "oD", "", {2, 2, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {D3DSPR_TEXCRDOUT, "oT", "", {8, 8, 8, 8, 12, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {D3DSPR_CONSTINT, "i", "i", {0, 16, 16, 2048, 16, 2048, 0, 0, 0, 0, 0, 16, 2048, 16, 2048}},
    {D3DSPR_COLOROUT, "", "oC", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4, 4, 4, 4}},
    {D3DSPR_DEPTHOUT, "", "oDepth", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1}},
    {D3DSPR_SAMPLER, "s", "s", {0, 0, 0, 0, 4, 4, 0, 0, 0, 0, 16, 16, 16, 16, 16}},
    {D3DSPR_CONSTBOOL, "b", "b", {0, 16, 16, 2048, 16, 2048, 0, 0, 0, 0, 16, 16, 2048, 16, 2048}},
    {D3DSPR_LOOP, "aL", "aL", {0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1}},
    {D3DSPR_MISCTYPE, "", "vMisc", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2}},
    {D3DSPR_LABEL, "l", "l", {0, 16, 16, 2048, 2048, 2048, 0, 0, 0, 0, 0, 16, 2048, 2048, 2048}},
    {D3DSPR_PREDICATE, "p", "p", {0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1}},
};
// clang-format on

const RegisterFile* FindRegisterFile(int column, std::int32_t registerType) {
  // Checking the column here is what lets both callers index counts[column] without checking it
  // again.
  if (column < 0 || column >= VersionColumnCount) return nullptr;
  for (const RegisterFile& file : RegisterFiles) {
    if (file.type == registerType) return &file;
  }
  return nullptr;
}

}  // namespace

std::uint32_t RegisterCountIn(int column, std::int32_t registerType) {
  const RegisterFile* file = FindRegisterFile(column, registerType);
  return file != nullptr ? file->counts[column] : 0;
}

const char* RegisterPrefixIn(int column, std::int32_t registerType) {
  const RegisterFile* file = FindRegisterFile(column, registerType);
  if (file == nullptr) return "";
  // The prefix does not depend on the count. RegisterPrefixIn(ColumnVs11, D3DSPR_SAMPLER) returns
  // "s", while RegisterCountIn gives 0 for the same arguments.
  return IsPixelColumn(column) ? file->pixelPrefix : file->vertexPrefix;
}
