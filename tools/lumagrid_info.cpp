// lumagrid-info FILE...: describes image files the way the loader sees them,
// one line per file, without decoding their pixels.
// lumagrid-info --png OUT [--key AARRGGBB] FILE: writes the picture of FILE as
// the texture loader decodes it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "d3d/format_descriptor.h"
#include "image/load_image_record.h"
#include "tools/texture_png.h"

namespace {

const char* ResourceTypeName(D3DRESOURCETYPE type) {
  switch (type) {
    case D3DRTYPE_VOLUMETEXTURE:
      return "volume";
    case D3DRTYPE_CUBETEXTURE:
      return "cube";
    default:
      return "texture";
  }
}

const char* FileKindName(ImageFileKind kind) {
  constexpr const char* Names[] = {"bmp", "jpeg", "tga", "png", "dds", "ppm", "dib"};
  const auto index = static_cast<DWORD>(kind);
  return index < std::size(Names) ? Names[index] : "unknown";
}

bool ReadWholeFile(const char* path, std::vector<BYTE>* bytes) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  bytes->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return !file.bad();
}

bool DescribeFile(const char* path) {
  std::vector<BYTE> bytes;
  if (!ReadWholeFile(path, &bytes) || bytes.size() > UINT32_MAX) {
    std::printf("%s: cannot be read\n", path);
    return false;
  }
  ImageRecord record;
  ImageInfo info;
  const HRESULT result =
      LoadImageRecord(record, bytes.data(), static_cast<UINT>(bytes.size()), &info, FALSE);
  if (FAILED(result)) {
    std::printf("%s: not a supported image (0x%08X)\n", path, static_cast<unsigned>(result));
    return false;
  }
  std::printf("%s: %ux%ux%u levels=%u format=%s type=%s kind=%s\n", path, info.width, info.height,
              info.depth, info.levelCount, FormatName(info.format),
              ResourceTypeName(info.resourceType), FileKindName(info.fileKind));
  return true;
}

// Eight hexadecimal digits, alpha first.
bool ParseColorKey(const char* text, D3DCOLOR* key) {
  if (std::strlen(text) != 8) return false;
  char* end = nullptr;
  const unsigned long value = std::strtoul(text, &end, 16);
  if (*end != '\0' || text[0] == '-' || text[0] == '+') return false;
  *key = static_cast<D3DCOLOR>(value);
  return true;
}

int ExportPng(int argc, char** argv) {
  D3DCOLOR key = 0;
  const bool keyed = argc == 6 && std::strcmp(argv[3], "--key") == 0;
  if (!(argc == 4 || keyed) || (keyed && !ParseColorKey(argv[4], &key))) {
    std::fprintf(stderr, "usage: lumagrid-info --png OUT [--key AARRGGBB] FILE\n");
    return 1;
  }
  return WriteTexturePng(argv[argc - 1], argv[2], key) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--png") == 0) return ExportPng(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: lumagrid-info FILE...\n");
    std::fprintf(stderr, "       lumagrid-info --png OUT [--key AARRGGBB] FILE\n");
    return 1;
  }
  bool allRead = true;
  for (int i = 1; i < argc; ++i) allRead = DescribeFile(argv[i]) && allRead;
  return allRead ? 0 : 1;
}
