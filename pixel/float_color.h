// One pixel as four single-precision channels, the currency of every row
// conversion between pixel formats.
#pragma once

struct FloatColor {
  float r;
  float g;
  float b;
  float a;
};
