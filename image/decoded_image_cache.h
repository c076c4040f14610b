// The image last decoded from a file, kept for one more load of the same file:
// the viewer loads its picture twice (once to learn the size its device
// demands, once for the device it draws with), and decoding a large photograph
// is the most expensive step of either load.
#pragma once

#include <memory>

#include "image/image_record.h"
#include "image/mapped_file.h"

// A file's identity and version: the same device, index, size and last write
// time mean the same bytes.
struct FileIdentity {
  DWORD volume = 0;
  DWORD indexHigh = 0;
  DWORD indexLow = 0;
  DWORD sizeHigh = 0;
  DWORD sizeLow = 0;
  DWORD writeTimeLow = 0;
  DWORD writeTimeHigh = 0;

  bool operator==(const FileIdentity&) const = default;
};

// An open file and the image decoded from it; the record may point into the
// file's mapped bytes, so both live and go together (the view is closed when
// the record holds its own pixels).
struct DecodedImage {
  FileIdentity identity;
  MappedFile file;
  ImageRecord record;
};

// The identity of an open file; false when the platform cannot tell it.
bool IdentifyFile(const MappedFile& file, FileIdentity* identity);

// The kept image of the file with this identity, handed over (the cache is
// then empty: a third load decodes again, so the picture is not held beside
// the textures made from it); null when the kept image is another file's, which
// is released then.
std::unique_ptr<DecodedImage> TakeDecodedImage(const FileIdentity& identity);

// Keeps `image` in place of the previous one (released), until it is taken,
// another file is loaded or the process exits.
void KeepDecodedImage(std::unique_ptr<DecodedImage> image);
