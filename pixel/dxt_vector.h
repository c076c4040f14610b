#pragma once

// A colour's r, g, b as one vector: the space the DXT colour fit works in. The components
// are floats, or DxtLanes for several blocks side by side.
template <typename T>
struct DxtVectorOf {
  T r, g, b;
};

using DxtVector = DxtVectorOf<float>;

template <typename T, typename U>
inline auto operator+(DxtVectorOf<T> x, DxtVectorOf<U> y) {
  return DxtVectorOf<decltype(x.r + y.r)>{x.r + y.r, x.g + y.g, x.b + y.b};
}
template <typename T, typename U>
inline auto operator-(DxtVectorOf<T> x, DxtVectorOf<U> y) {
  return DxtVectorOf<decltype(x.r - y.r)>{x.r - y.r, x.g - y.g, x.b - y.b};
}
template <typename T, typename U>
inline auto operator*(DxtVectorOf<T> x, DxtVectorOf<U> y) {
  return DxtVectorOf<decltype(x.r * y.r)>{x.r * y.r, x.g * y.g, x.b * y.b};
}
// Every component times (or over) one value.
template <typename T, typename S>
inline DxtVectorOf<T> operator*(DxtVectorOf<T> x, S s) {
  return {x.r * s, x.g * s, x.b * s};
}
template <typename T, typename S>
inline DxtVectorOf<T> operator/(DxtVectorOf<T> x, S s) {
  return {x.r / s, x.g / s, x.b / s};
}
template <typename T>
inline DxtVectorOf<T>& operator+=(DxtVectorOf<T>& x, DxtVectorOf<T> y) {
  return x = x + y;
}
template <typename T>
inline T Dot(DxtVectorOf<T> x, DxtVectorOf<T> y) {
  return x.r * y.r + x.g * y.g + x.b * y.b;
}
