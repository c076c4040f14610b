// Feeds the JPEG decoder from file bytes already in memory.
#pragma once

// The platform types come first: the JPEG headers define TRUE and FALSE as
// macros only where they are not yet defined.
#include "platform/win32_types.h"

#include <cstdio>

#include <jpeglib.h>

// Installs a source manager, allocated from the decoder's permanent pool, that
// hands the decoder the whole file on its first request. A decoder that asks
// for more than the file holds gets an end-of-image marker (with a warning), so
// a truncated file ends its picture instead of reading anything again.
void UseJpegMemorySource(j_decompress_ptr decoder, const BYTE* bytes, UINT count);
