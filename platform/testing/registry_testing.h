// Test-only control of the registry.
#pragma once

#include "platform/registry.h"

// Forgets every key and value; the next registry call reads LUMAGRID_REGISTRY
// again.
void ResetRegistry();
void SetRegistryValue(HKEY root, LPCSTR key, LPCSTR name, DWORD type, const void* data, DWORD size);
void SetRegistryDword(HKEY root, LPCSTR key, LPCSTR name, DWORD value);
void SetRegistryString(HKEY root, LPCSTR key, LPCSTR name, LPCSTR value);
void DeleteRegistryValue(HKEY root, LPCSTR key, LPCSTR name);
