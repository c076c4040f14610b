#include "image/bmp_reader.h"

#include "image/dib_reader.h"
#include "image/little_endian.h"

namespace {

constexpr UINT FileHeaderSize = 14;

}  // namespace

HRESULT ReadBmpFile(ImageRecord& record, const BYTE* bytes, UINT count) {
  if (count < FileHeaderSize || bytes[0] != 'B' || bytes[1] != 'M') return E_FAIL;
  // The stored file size must not claim more than we have; the pixel-data
  // offset is not used, the rows always follow the colour table.
  if (ReadLe32(bytes + 2) > count) return E_FAIL;
  return ReadDibData(record, bytes + FileHeaderSize, count - FileHeaderSize);
}
