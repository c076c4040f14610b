// Builds small image files byte by byte for the reader tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

class ByteBuilder {
 public:
  ByteBuilder& U8(unsigned value) {
    bytes_.push_back(static_cast<std::uint8_t>(value));
    return *this;
  }
  // Writes the low byte first, so U16(0x1234) appends 0x34 then 0x12; bits above 16 are dropped by
  // the cast in U8.
  ByteBuilder& U16(unsigned value) { return U8(value & 0xFF).U8(value >> 8); }
  // Appends two little-endian halves, so 0x11223344 becomes 44 33 22 11, matching the byte order
  // PatchU32 writes.
  ByteBuilder& U32(std::uint32_t value) { return U16(value & 0xFFFF).U16(value >> 16); }
  ByteBuilder& Bytes(std::initializer_list<unsigned> values) {
    for (unsigned value : values) U8(value);
    return *this;
  }
  ByteBuilder& Text(std::string_view text) {
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    return *this;
  }
  ByteBuilder& Zeros(std::size_t count) {
    bytes_.insert(bytes_.end(), count, 0);
    return *this;
  }
  // Shrinks the bytes to `size`, or pads them with zeros when `size` is larger.
  ByteBuilder& Truncate(std::size_t size) {
    bytes_.resize(size);
    return *this;
  }
  // Overwrites a 32-bit field already written.
  ByteBuilder& PatchU32(std::size_t offset, std::uint32_t value) {
    // The caller must keep offset + 4 within Size(), because operator[] does not check its index.
    for (int i = 0; i < 4; ++i) bytes_[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    return *this;
  }
  std::size_t Size() const { return bytes_.size(); }
  const std::vector<std::uint8_t>& Get() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};
