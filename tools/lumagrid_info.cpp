// lumagrid-info FILE...: describes image files the way the loader sees them,
// one line per file, without decoding their pixels.
// lumagrid-info --png OUT [--key AARRGGBB] FILE: writes the picture of FILE as
// the texture loader decodes it. The options are read by ParseInfoOptions.
#include <cstdio>
#include <iterator>
#include <string>

#include "d3d/format_descriptor.h"
#include "image/load_image_record.h"
#include "image/mapped_file.h"
#include "include/lumagrid_version.h"
#include "platform/last_error.h"
#include "platform/output_file.h"
#include "tools/info_options.h"
#include "tools/texture_png.h"

namespace {

constexpr int ExitSuccess = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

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
  // The array is indexed by the ImageFileKind value, so its order has to follow that enumeration.
  // Any value past the end prints 'unknown'.
  constexpr const char* Names[] = {"bmp", "jpeg", "tga", "png", "dds", "ppm", "dib"};
  const auto index = static_cast<DWORD>(kind);
  return index < std::size(Names) ? Names[index] : "unknown";
}

// Why a file could not be opened, from the error its opening left.
const char* ReadFailure(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return "no such file";
    case ERROR_BAD_FILE_TYPE:
      return "not a regular file";
    case ERROR_FILE_TOO_LARGE:
      return "larger than 1 GiB";
    default:
      return "not readable";
  }
}

bool DescribeFile(const char* path) {
  MappedFile file;
  // The error is cleared first so that ReadFailure sees only what Open left. An Open failure that
  // sets no error reads as 'not readable'.
  SetLastError(ERROR_SUCCESS);
  if (FAILED(file.Open(path))) {
    std::printf("%s: cannot be read: %s\n", path, ReadFailure(GetLastError()));
    return false;
  }
  ImageRecord record;
  ImageInfo info;
  const HRESULT result =
      LoadImageRecord(record, static_cast<const BYTE*>(file.view), file.size, &info, FALSE);
  if (FAILED(result)) {
    std::printf("%s: not a supported image (0x%08X)\n", path, static_cast<unsigned>(result));
    return false;
  }
  // A line looks like 'a.dds: 256x256x1 levels=9 format=D3DFMT_DXT1 type=texture kind=dds'.
  std::printf("%s: %ux%ux%u levels=%u format=%s type=%s kind=%s\n", path, info.width, info.height,
              info.depth, info.levelCount, FormatName(info.format),
              ResourceTypeName(info.resourceType), FileKindName(info.fileKind));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  InfoOptions options;
  std::string error;
  if (!ParseInfoOptions(argc, argv, &options, &error)) {
    std::fprintf(stderr, "lumagrid-info: %s (%s)\n", error.c_str(), InfoSynopsis);
    return ExitUsage;
  }
  int status = ExitSuccess;
  if (options.help) {
    std::fputs(InfoHelp, stdout);
  } else if (options.version) {
    std::printf("lumagrid-info %s\n", LumagridVersion);
  } else if (!options.pngPath.empty()) {
    const bool written =
        WriteTexturePng(options.files[0].c_str(), options.pngPath.c_str(), options.key);
    status = written ? ExitSuccess : ExitFailed;
  } else {
    bool allRead = true;
    // DescribeFile is called before the &&, so every file is described even after a failure. Any
    // single failure makes the status 1.
    for (const std::string& file : options.files) allRead = DescribeFile(file.c_str()) && allRead;
    status = allRead ? ExitSuccess : ExitFailed;
  }
  // Closing standard output can still reveal a write error, which turns a success into status 1.
  if (!CloseStandardOutput("lumagrid-info")) status = ExitFailed;
  return status;
}
