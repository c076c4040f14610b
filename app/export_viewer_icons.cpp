// Writes the pictures of the program's icon group as PNG files for the
// desktop's icon theme: OUTDIR/NxN/apps/lumagrid.png for each size.
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/viewer_icon.h"
#include "platform/png_snapshot.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: export-viewer-icons OUTDIR\n");
    return 1;
  }
  for (const IconImage& image : ViewerIconImages()) {
    const std::string size = std::to_string(image.width) + "x" + std::to_string(image.height);
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / size / "apps";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::string file = (folder / "lumagrid.png").string();
    if (!WritePngSnapshot(file.c_str(), image.bgra.data(), image.width, image.height,
                          image.width * 4)) {
      std::fprintf(stderr, "export-viewer-icons: cannot write %s\n", file.c_str());
      return 1;
    }
  }
  return 0;
}
