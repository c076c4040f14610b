/*
 * Looks up a code's row in the format table to give its storage unit and its name, and turns a
 * name back into a code by scanning the same rows in order, so a change to a row changes all three
 * answers.
 */
#include "d3d/format_descriptor.h"

namespace {

constexpr std::string_view NamePrefix = "D3DFMT_";

}  // namespace

FormatBlock StorageBlockOf(D3DFORMAT format) {
  const FormatDescriptor* row = FindFormatDescriptor(format);
  // A code with no row takes the None case and returns the default block {1, 1, 0}. For example,
  // A8R8G8B8 gives {1, 1, 4} and DXT5 gives {4, 4, 16}.
  switch (row != nullptr ? row->shape : FormatShape::None) {
    case FormatShape::Texel:
      return {1, 1, row->bits.bitsPerPixel / 8u};
    case FormatShape::YuvPair:
    case FormatShape::GreenPair:
      return {2, 1, 4};
    case FormatShape::Block8:
      return {4, 4, 8};
    case FormatShape::Block16:
      return {4, 4, 16};
    case FormatShape::None:
      break;
  }
  return {};
}

const char* FormatName(D3DFORMAT format) {
  const FormatDescriptor* row = FindFormatDescriptor(format);
  return row != nullptr ? row->name : "D3DFMT_UNKNOWN";
}

D3DFORMAT FormatOfName(std::string_view name) {
  if (name.starts_with(NamePrefix)) name.remove_prefix(NamePrefix.size());
  for (const FormatDescriptor& row : FormatDescriptors) {
    // Every row's name starts with the prefix, so "A8R8G8B8" and "D3DFMT_A8R8G8B8" both match
    // A8R8G8B8's row. The comparison is case-sensitive.
    if (std::string_view(row.name).substr(NamePrefix.size()) == name) return row.format;
  }
  return D3DFMT_UNKNOWN;
}
