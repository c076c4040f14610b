// A helper thread that shares the compression of rows of DXT blocks with its caller.
// The blocks of a row are cut into chunks that both threads claim in turn; the caller
// never waits for the helper to wake up, only for a chunk the helper is compressing, so a
// busy machine costs little more than compressing alone. Every block is compressed on its
// own, so the result does not depend on who compressed what.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "pixel/dxt_block.h"

class DxtEncodeHelper {
 public:
  DxtEncodeHelper(DxtBlockEncoder encode, uint32_t blockSize);
  ~DxtEncodeHelper();
  DxtEncodeHelper(const DxtEncodeHelper&) = delete;
  DxtEncodeHelper& operator=(const DxtEncodeHelper&) = delete;

  // Starts the thread; false when none could be started.
  bool Start();
  // Compresses count blocks (texels + 16 b into blocks + block size x b) and returns once
  // all are written.
  void Encode(const FloatColor* texels, uint64_t count, uint8_t* blocks);

 private:
  void Run();
  void CompressChunks(uint32_t generation);
  bool Claim(uint32_t generation, uint32_t& chunk);

  const DxtBlockEncoder encode_;
  const uint32_t blockSize_;
  // The row being compressed; written only while no chunk of it is claimed.
  const FloatColor* texels_ = nullptr;
  uint8_t* blocks_ = nullptr;
  uint64_t count_ = 0;
  // Generation (high 32 bits), chunk count (16 bits) and next unclaimed chunk (low 16 bits).
  std::atomic<uint64_t> claims_{0};
  std::atomic<uint32_t> finished_{0};
  std::mutex mutex_;
  std::condition_variable wake_;
  uint32_t generation_ = 0;  // guarded by mutex_
  bool stop_ = false;        // guarded by mutex_
  std::thread thread_;
};
