// Writing output files safely. A file is written under a temporary name
// beside its target and renamed into place only once every byte is written,
// flushed and closed: a full disk or an error on the way leaves the earlier
// file of that name (or none), never a truncated one. A target that exists
// and is not a regular file (a device such as /dev/null, a FIFO) is written
// directly, as nothing could replace it.
#pragma once

#include <cstdio>
#include <string>
#include <utility>

class OutputFile {
 public:
  explicit OutputFile(std::string path) : path_(std::move(path)) {}
  ~OutputFile();  // a temporary file not committed is removed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // The stream to write to; null when it cannot be created.
  std::FILE* Open();
  // Flushes and closes the stream, then puts the file in place. False when
  // any write, the flush, the close or the rename failed.
  bool Commit();
  // What went wrong first, for a message ("No space left on device").
  const char* Failure() const;

 private:
  void Fail();

  std::string path_;
  std::string temporary_;  // empty when writing to the target directly
  std::FILE* stream_ = nullptr;
  int error_ = 0;
};

// For the end of a program that printed to standard output: flushes and
// closes it. False, after one line on standard error naming standard output,
// when anything written there was lost (a full disk, a closed pipe).
bool CloseStandardOutput(const char* program);
