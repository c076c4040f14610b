/*
 * Collects the error and warning text of one run in a single string, one line per message,
 * prefixed with file, line and numbered severity when these are given. Warnings pass through
 * per-number rules kept in two parallel sorted vectors. A rule can hide a warning, show it only
 * once, or turn it into an error. BuildMessageBuffer copies the collected text into a result
 * buffer.
 */
#include "shader/message_log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// One message is built in a buffer of this size; two bytes stay free for the
// line feed and the terminator.
constexpr std::size_t MessageBufferSize = 4096;
constexpr std::size_t MessageTextLimit = MessageBufferSize - 2;

// Stored text beyond this is refused as if memory had run out, so that hostile
// source producing millions of messages cannot exhaust memory.
constexpr std::size_t StoredTextLimit = 16u << 20;

// Appends printf output to buffer[used..limit), cut at the limit.
void AppendPiece(char* buffer, std::size_t& used, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

void AppendPieceV(char* buffer, std::size_t& used, const char* format, va_list arguments) {
  // used never exceeds MessageTextLimit, so room cannot underflow. vsnprintf gets room + 1 bytes
  // for its terminator, and used grows only by what fit. For example, with 10 bytes of room and 25
  // bytes of output, used grows by 10.
  std::size_t room = MessageTextLimit - used;
  if (room == 0) return;
  int written = std::vsnprintf(buffer + used, room + 1, format, arguments);
  // A negative return adds nothing.
  if (written > 0) used += std::min(static_cast<std::size_t>(written), room);
}

void AppendPiece(char* buffer, std::size_t& used, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  AppendPieceV(buffer, used, format, arguments);
  va_end(arguments);
}

}  // namespace

HRESULT MessageLog::Store(const TokenRecord* position, std::uint32_t number, const char* severity,
                          const char* format, va_list arguments) {
  char buffer[MessageBufferSize];
  std::size_t used = 0;
  buffer[0] = 0;
  if (position != nullptr) {
    if (position->fileName != nullptr) AppendPiece(buffer, used, "%s", position->fileName);
    // Line 0 (tokens made by the program itself) reads as the first line.
    AppendPiece(buffer, used, "(%u): ", position->line == 0 ? 1u : position->line);
  }
  // Number 0 leaves out the severity prefix, as for the expansion-limit error.
  if (number != 0) AppendPiece(buffer, used, "%s X%u: ", severity, number);
  AppendPieceV(buffer, used, format, arguments);
  // used is at most MessageBufferSize - 2, so the line feed and the terminator always fit.
  buffer[used] = '\n';
  buffer[used + 1] = 0;
  return AppendText(buffer);
}

HRESULT MessageLog::AddError(const TokenRecord* position, std::uint32_t number, const char* format,
                             ...) {
  // An error is counted even when storing its text fails.
  ++errorCount_;
  va_list arguments;
  va_start(arguments, format);
  HRESULT result = Store(position, number, "error", format, arguments);
  va_end(arguments);
  return result;
}

HRESULT MessageLog::AddWarning(const TokenRecord* position, std::uint32_t number,
                               const char* format, ...) {
  WarningRule* rule = nullptr;
  // Looking up a warning creates a rule with the value 1 if the number has none yet.
  HRESULT result = FindRule(number, &rule);
  if (FAILED(result)) return result;
  const char* severity = "warning";
  std::uint32_t level = *rule & WarningLevelMask;
  // An as-error rule ignores warningLevel_ and once rules, and counts as an error.
  if (level == WarningAsError) {
    severity = "error";
    ++errorCount_;
  } else {
    // Global level 0 hides every warning. Otherwise a warning is hidden when its level is above
    // warningLevel_, or when it is a once rule that was already reported. For example, a level-3
    // rule with warningLevel_ 2 is hidden.
    bool hidden = warningLevel_ == 0 || level == WarningDisabled || warningLevel_ < level ||
                  ((*rule & WarningOnce) != 0 && (*rule & WarningReported) != 0);
    if (hidden) return S_OK;
    *rule |= WarningReported;
    ++warningCount_;
  }
  va_list arguments;
  va_start(arguments, format);
  result = Store(position, number, severity, format, arguments);
  va_end(arguments);
  return result;
}

HRESULT MessageLog::SetWarningRule(std::uint32_t number, std::uint32_t specifier) {
  WarningRule* rule = nullptr;
  HRESULT result = FindRule(number, &rule);
  if (FAILED(result)) return result;
  // Default sets the rule back to 1, dropping the once flag but keeping whether the warning was
  // reported.
  if (specifier == WarningSpecifierDefault) {
    *rule = (*rule & WarningReported) | 1;
  } else if (specifier == WarningSpecifierOnce) {
    *rule |= WarningOnce;
  } else {
    *rule = (*rule & ~WarningLevelMask) | (specifier & WarningLevelMask);
  }
  return S_OK;
}

HRESULT MessageLog::FindRule(std::uint32_t number, WarningRule** rule) {
  auto place = std::lower_bound(warningNumbers_.begin(), warningNumbers_.end(), number);
  auto index = static_cast<std::size_t>(place - warningNumbers_.begin());
  if (place == warningNumbers_.end() || *place != number) {
    try {
      // Reserving first means the rule insert cannot reallocate after the number is inserted, so
      // both vectors keep the same length.
      warningRules_.reserve(warningRules_.size() + 1);
      warningNumbers_.insert(place, number);
      warningRules_.insert(warningRules_.begin() + static_cast<std::ptrdiff_t>(index), 1);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
  }
  *rule = &warningRules_[index];
  return S_OK;
}

HRESULT MessageLog::AppendText(const char* text) {
  std::size_t length = std::strlen(text);
  // Passing the limit drops the whole message and is reported as E_OUTOFMEMORY.
  if (text_.size() + length > StoredTextLimit) return E_OUTOFMEMORY;
  try {
    text_.append(text, length);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT MessageLog::BuildMessageBuffer(ResultBuffer** out) const {
  if (out == nullptr) return S_OK;
  // Without messages, the result is a null buffer and S_OK, not an empty buffer.
  if (text_.empty()) {
    *out = nullptr;
    return S_OK;
  }
  ResultBuffer* buffer = nullptr;
  // text_ stays within StoredTextLimit, so its size plus the terminator fits a DWORD.
  HRESULT result = CreateResultBuffer(static_cast<DWORD>(text_.size() + 1), &buffer);
  if (FAILED(result)) return result;
  std::memcpy(buffer->GetData(), text_.c_str(), text_.size() + 1);
  *out = buffer;
  return S_OK;
}
