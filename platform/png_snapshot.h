// Writing a presented picture to a PNG file, so that what a user would see
// can be compared with what is expected.
#pragma once

#include "platform/win32_types.h"

enum class SnapshotAlpha { Keep, Opaque };

// Writes BGRA rows (`pitch` bytes apart) as an 8-bit RGBA PNG, with their
// alpha or with alpha 255, through an OutputFile. False, with the earlier
// file at `path` (if any) left as it was, when the file cannot be written.
bool WritePngSnapshot(const char* path, const BYTE* bgra, UINT width, UINT height, UINT pitch,
                      SnapshotAlpha alpha = SnapshotAlpha::Keep);
