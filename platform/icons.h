// Icons and cursors. The program's icon resources are registered at start by
// the program itself (there is no resource section to read them from), then
// found by LoadIconA as on the platform.
#pragma once

#include <vector>

#include "platform/windows.h"

inline const LPCSTR IDI_APPLICATION = MAKEINTRESOURCEA(32512);
inline const LPCSTR IDI_ERROR = MAKEINTRESOURCEA(32513);
inline const LPCSTR IDI_QUESTION = MAKEINTRESOURCEA(32514);
inline const LPCSTR IDI_WARNING = MAKEINTRESOURCEA(32515);
inline const LPCSTR IDI_INFORMATION = MAKEINTRESOURCEA(32516);
inline const LPCSTR IDC_ARROW = MAKEINTRESOURCEA(32512);
inline const LPCSTR IDC_IBEAM = MAKEINTRESOURCEA(32513);
inline const LPCSTR IDC_WAIT = MAKEINTRESOURCEA(32514);
inline const LPCSTR IDC_CROSS = MAKEINTRESOURCEA(32515);
inline const LPCSTR IDC_HAND = MAKEINTRESOURCEA(32649);

constexpr LONG ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

// One picture of an icon group: rows top to bottom, 4 bytes per pixel in the
// order blue, green, red, alpha (a 24-bit picture has alpha 255).
struct IconImage {
  UINT width;
  UINT height;
  std::vector<BYTE> bgra;
};

// Makes the icon group `id` of the program's module; a second registration of
// the same id replaces the pictures. Pictures whose pixel count does not
// match their size are left out.
void RegisterIconResource(WORD id, std::vector<IconImage> images);

// With an instance: the program's icon group of that id (MAKEINTRESOURCE).
// Without: one of the system's icons (IDI_*). Null when there is none.
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
// Without an instance: one of the system's cursors (IDC_*). The program has no
// cursor resources.
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);

// The pictures of an icon the program registered (empty for a system icon or
// a cursor), largest first.
const std::vector<IconImage>& IconImagesOf(HICON icon);
