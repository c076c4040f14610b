#pragma once

#include <algorithm>

// A colour's r, g, b as one vector: the space the DXT colour fit works in.
struct DxtVector {
  float r, g, b;
};

inline DxtVector operator+(DxtVector x, DxtVector y) {
  return {x.r + y.r, x.g + y.g, x.b + y.b};
}
inline DxtVector operator-(DxtVector x, DxtVector y) {
  return {x.r - y.r, x.g - y.g, x.b - y.b};
}
inline DxtVector operator*(DxtVector x, DxtVector y) {
  return {x.r * y.r, x.g * y.g, x.b * y.b};
}
inline DxtVector operator*(DxtVector x, float s) {
  return {x.r * s, x.g * s, x.b * s};
}
inline DxtVector operator/(DxtVector x, float s) {
  return {x.r / s, x.g / s, x.b / s};
}
inline DxtVector& operator+=(DxtVector& x, DxtVector y) {
  return x = x + y;
}
inline DxtVector& operator-=(DxtVector& x, DxtVector y) {
  return x = x - y;
}
inline float Dot(DxtVector x, DxtVector y) {
  return x.r * y.r + x.g * y.g + x.b * y.b;
}
inline DxtVector Min(DxtVector x, DxtVector y) {
  return {std::min(x.r, y.r), std::min(x.g, y.g), std::min(x.b, y.b)};
}
inline DxtVector Max(DxtVector x, DxtVector y) {
  return {std::max(x.r, y.r), std::max(x.g, y.g), std::max(x.b, y.b)};
}
