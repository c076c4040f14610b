// A helper thread that shares the compression of rows of DXT blocks with its caller.
// The blocks of a row are cut into chunks that both threads claim in turn; the caller
// never waits for the helper to wake up, only for a chunk the helper is compressing, so a
// busy machine costs little more than compressing alone. Every block is compressed on its
// own, so the result does not depend on who compressed what.
//
// The process has one helper, started on first use and kept to the end: an idle helper
// costs a sleeping thread, where a thread per copy would cost a start and an exit each
// time. It serves one caller at a time; others compress alone meanwhile.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "pixel/dxt_block.h"

class DxtEncodeHelper {
  struct Release {
    void operator()(DxtEncodeHelper* helper) const { helper->taken_.store(false); }
  };

 public:
  using Lease = std::unique_ptr<DxtEncodeHelper, Release>;

  // The helper for the holder of the lease; empty while another caller holds it, or when
  // no thread could be started.
  static Lease Acquire();

  // Compresses count blocks (texels + 16 b into blocks + blockSize x b) with encode and
  // returns once all are written.
  void Encode(DxtBlockEncoder encode, uint32_t blockSize, const FloatColor* texels, uint64_t count,
              uint8_t* blocks);

 private:
  DxtEncodeHelper() = default;
  static DxtEncodeHelper* Start();
  void Run();
  uint32_t NextRow(uint32_t seen);
  void CompressChunks(uint32_t generation);
  bool Claim(uint32_t generation, uint32_t& chunk);

  std::atomic<bool> taken_{false};
  // The row being compressed; written only while no chunk of it is claimed.
  DxtBlockEncoder encode_ = nullptr;
  uint32_t blockSize_ = 0;
  const FloatColor* texels_ = nullptr;
  uint8_t* blocks_ = nullptr;
  uint64_t count_ = 0;
  // Generation (high 32 bits), chunk count (16 bits) and next unclaimed chunk (low 16 bits).
  std::atomic<uint64_t> claims_{0};
  std::atomic<uint32_t> finished_{0};
  std::mutex mutex_;
  std::condition_variable wake_;
  uint32_t generation_ = 0;  // guarded by mutex_
  std::thread thread_;
};
