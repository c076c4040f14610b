#include "image/decoded_image_cache.h"

#include <mutex>

#include "platform/files.h"

namespace {

struct Cache {
  std::mutex lock;
  std::unique_ptr<DecodedImage> image;
};

// Made on first use, after the first file was opened, so it is destroyed at
// exit before the platform's table of open handles.
Cache& TheCache() {
  static Cache cache;
  return cache;
}

}  // namespace

bool IdentifyFile(const MappedFile& file, FileIdentity* identity) {
  BY_HANDLE_FILE_INFORMATION information = {};
  if (!GetFileInformationByHandle(file.file, &information)) return false;
  *identity = {information.dwVolumeSerialNumber,
               information.nFileIndexHigh,
               information.nFileIndexLow,
               information.nFileSizeHigh,
               information.nFileSizeLow,
               information.ftLastWriteTime.dwLowDateTime,
               information.ftLastWriteTime.dwHighDateTime};
  return true;
}

std::unique_ptr<DecodedImage> TakeDecodedImage(const FileIdentity& identity) {
  Cache& cache = TheCache();
  std::unique_ptr<DecodedImage> kept;
  {
    const std::lock_guard<std::mutex> guard(cache.lock);
    kept.swap(cache.image);
  }
  if (kept != nullptr && kept->identity == identity) return kept;
  return nullptr;  // another file's image goes with `kept`, outside the lock
}

void KeepDecodedImage(std::unique_ptr<DecodedImage> image) {
  Cache& cache = TheCache();
  const std::lock_guard<std::mutex> guard(cache.lock);
  image.swap(cache.image);
}
