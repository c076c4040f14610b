// One decode of one file through our reader chain, the file mapped as the
// texture loader maps it. Exit status 0 when the file was decoded. With
// --memory it prints the anonymous and file-backed resident kilobytes once the
// picture is decoded (the mapped file's pages count as resident memory).
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "image/load_image_record.h"

void PrintResidentMemory() {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return;
  char line[256];
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::strncmp(line, "RssAnon:", 8) == 0 || std::strncmp(line, "RssFile:", 8) == 0) {
      std::fputs(line, stdout);
    }
  }
  std::fclose(status);
}

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const int file = open(argv[1], O_RDONLY);
  struct stat info;
  if (file < 0 || fstat(file, &info) != 0 || info.st_size == 0) return 1;
  void* view = mmap(nullptr, info.st_size, PROT_READ, MAP_PRIVATE, file, 0);
  if (view == MAP_FAILED) return 1;
  ImageRecord record;
  const HRESULT result = LoadImageRecord(record, static_cast<const BYTE*>(view),
                                         static_cast<UINT>(info.st_size), nullptr, TRUE);
  if (argc > 2 && std::strcmp(argv[2], "--memory") == 0) PrintResidentMemory();
  return FAILED(result);
}
