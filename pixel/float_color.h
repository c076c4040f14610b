#pragma once

// One pixel as the codecs see it: four single-precision channels.
struct FloatColor {
  float r, g, b, a;
};
