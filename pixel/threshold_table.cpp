#include "pixel/threshold_table.h"

// clang-format off
const float PlainThresholds[32] = {
    0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f,
    0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f,
    0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f,
    0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f,
};

// (2k + 1) / 32 for the ranks k of a 4 x 4 Bayer matrix.
const float DitherThresholds[32] = {
    31 / 32.0f, 15 / 32.0f, 27 / 32.0f, 11 / 32.0f, 31 / 32.0f, 15 / 32.0f, 27 / 32.0f, 11 / 32.0f,
    7 / 32.0f,  23 / 32.0f, 3 / 32.0f,  19 / 32.0f, 7 / 32.0f,  23 / 32.0f, 3 / 32.0f,  19 / 32.0f,
    25 / 32.0f, 9 / 32.0f,  29 / 32.0f, 13 / 32.0f, 25 / 32.0f, 9 / 32.0f,  29 / 32.0f, 13 / 32.0f,
    1 / 32.0f,  17 / 32.0f, 5 / 32.0f,  21 / 32.0f, 1 / 32.0f,  17 / 32.0f, 5 / 32.0f,  21 / 32.0f,
};
// clang-format on
