// The program's icon: a pocket calculator beside an image document with
// coloured shapes, drawn from shapes at each size of the icon group.
#pragma once

#include <vector>

#include "platform/icons.h"

// The icon group's resource identifier.
constexpr WORD ViewerIconId = 103;

// The four pictures of the group: 48 x 48, 24 x 24 and 16 x 16 with alpha,
// and 32 x 32 opaque (24 bits per pixel, drawn over white).
std::vector<IconImage> ViewerIconImages();

// Makes the pictures the program's icon group ViewerIconId.
void RegisterViewerIcon();
