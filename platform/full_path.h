// Full path names, worked out from the text alone: the file system is not
// consulted. Either separator is accepted; the result uses '/'.
#pragma once

#include "platform/win32_types.h"

// Writes the full path of `name` (relative names are taken from the current
// directory; "." and ".." are folded) into `buffer` and returns its length
// without the terminating zero. When it does not fit `bufferLength` bytes,
// nothing is written and the result is the size needed, terminator included.
// `filePart`, when given, receives the address of the last component in the
// buffer (null if the path ends in a separator). 0 on failure.
DWORD GetFullPathNameA(LPCSTR name, DWORD bufferLength, LPSTR buffer, LPSTR* filePart);
