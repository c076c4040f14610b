// The information header of a device-independent bitmap, and the pixel format
// its bit count, compression and masks stand for.
#pragma once

#include "d3d/d3d9.h"

// Compression codes of the information header.
enum DibCompression : DWORD {
  DibRgb = 0,
  DibRle8 = 1,
  DibRle4 = 2,
  DibBitFields = 3,
};

struct DibHeader {
  DWORD headerSize = 0;
  LONG width = 0;
  LONG height = 0;  // negative: the first stored row is the top row
  WORD planes = 0;
  WORD bitCount = 0;
  DWORD compression = DibRgb;
  DWORD colorsUsed = 0;
  DWORD redMask = 0;
  DWORD greenMask = 0;
  DWORD blueMask = 0;
  DWORD alphaMask = 0;
  // Bytes of masks stored after the header, before the colour table: a 40-byte
  // header with bit-field compression keeps its three masks there.
  DWORD trailingMaskBytes = 0;
  // Core (12-byte) headers have 3-byte colour-table entries.
  bool isCore = false;
};

// The layout facts that follow from a header.
struct DibLayout {
  D3DFORMAT format = D3DFMT_UNKNOWN;
  // Pixels start one byte after the colour table (32-bit masks FF000000,
  // FF0000, FF00: the colour sits in the upper three bytes of each pixel).
  bool skipsFirstByte = false;
  // Generic mask decoding into four floats per pixel.
  bool isGenericMasks = false;
};

// Reads the header at the start of the bytes; false when it is not one.
bool ReadDibHeader(const BYTE* bytes, UINT count, DibHeader* header);

// The format the stored pixels are read as; false when unsupported.
bool ChooseDibLayout(const DibHeader& header, DibLayout* layout);
