// Output files that appear whole or not at all: the bytes go to a temporary
// file beside the target, which is renamed over it once everything is
// written, so a failure never leaves a partial file behind.
#pragma once

#include <cstddef>
#include <string>

// Writes size bytes to path atomically; false (and path untouched) on any
// failure.
bool WriteFileAtomically(const std::string& path, const void* data, std::size_t size);
