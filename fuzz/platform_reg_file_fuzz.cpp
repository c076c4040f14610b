// Registry files from arbitrary bytes: the parser must take anything.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/reg_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ParseRegFile(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
