// The registry: an in-process store of keys and values, read once from the
// .reg file that LUMAGRID_REGISTRY names (none: an empty registry). The
// program only reads it.
#pragma once

#include <cstdint>

#include "platform/last_error.h"
#include "platform/reg_file.h"
#include "platform/win32_types.h"

inline const HKEY HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(std::uintptr_t{0x80000000u});
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(std::uintptr_t{0x80000001u});
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(std::uintptr_t{0x80000002u});
inline const HKEY HKEY_USERS = reinterpret_cast<HKEY>(std::uintptr_t{0x80000003u});
inline const HKEY HKEY_CURRENT_CONFIG = reinterpret_cast<HKEY>(std::uintptr_t{0x80000005u});

// These return ERROR_SUCCESS or an error code (ERROR_FILE_NOT_FOUND for a
// missing key or value).
LONG RegOpenKeyA(HKEY key, LPCSTR subKey, HKEY* result);
LONG RegCloseKey(HKEY key);
// Writes the value's type and bytes. With `data` null only its size is
// reported; a buffer too small gets ERROR_MORE_DATA and the size needed. A
// null or empty name reads the key's default value.
LONG RegQueryValueExA(HKEY key, LPCSTR valueName, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* dataSize);
