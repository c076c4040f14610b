/*
 * Turns a profile's format name into a format by trying a table name first, then a whole decimal
 * number, then a four-character code.
 */
#include "d3d/soft/resources/format_names.h"

#include <charconv>

#include "d3d/format_descriptor.h"

namespace d3dsoft {

D3DFORMAT ParseFormatName(std::string_view text) {
  if (text.starts_with("D3DFMT_")) text.remove_prefix(7);
  const D3DFORMAT named = FormatOfName(text);
  if (named != D3DFMT_UNKNOWN) return named;
  DWORD number = 0;
  const char* end = text.data() + text.size();
  auto [next, error] = std::from_chars(text.data(), end, number);
  // A partial number such as 12ab falls through to the four-character code.
  if (error == std::errc() && next == end && !text.empty()) return static_cast<D3DFORMAT>(number);
  if (text.size() == 4)
    return static_cast<D3DFORMAT>(MAKEFOURCC(text[0], text[1], text[2], text[3]));
  return D3DFMT_UNKNOWN;
}

}  // namespace d3dsoft
