// What the viewer should show for an image file: each texel of the texture it
// loads, reduced to its grey level as the screen receives it.
#pragma once

#include <string>
#include <vector>

#include "d3d/d3d9.h"

struct GreyPicture {
  UINT width = 0;
  UINT height = 0;
  // One grey value per pixel; -1 where the luminance lies so close to a
  // threshold that either neighbouring level is right.
  std::vector<int> levels;
};

// Loads `path` as the viewer does, on a device of `profile`, and computes the
// expected grey of each pixel. False when the file does not load.
bool ExpectedPicture(const std::string& path, const char* profile, GreyPicture* expected);

// The presented picture of a snapshot PNG: the red channel of each pixel.
bool ReadSnapshot(const std::string& path, GreyPicture* picture);
