/*
 * One process-wide queue of posted messages plus a pending quit code. GetMessageA first turns a
 * termination request into WM_CLOSE posts. It then takes the earliest posted message that matches
 * the window and range filters, else a synthesised WM_QUIT or WM_PAINT. When there is nothing, it
 * asks the backend to wait, and a backend that reports nothing can arrive ends the loop with
 * WM_QUIT. SendMessageA calls the window procedure directly, outside the queue.
 */
#include "platform/message_queue.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <optional>

#include "platform/last_error.h"
#include "platform/termination_signals.h"
#include "platform/window.h"
#include "platform/window_backend.h"

namespace {

struct MessageQueue {
  std::deque<MSG> posted;
  std::optional<int> quitCode;
};

MessageQueue& Queue() {
  static MessageQueue queue;
  return queue;
}

DWORD MessageTime() {
  using namespace std::chrono;
  // Milliseconds on the steady clock, cut to 32 bits, so the value wraps.
  return static_cast<DWORD>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool Matches(const MSG& message, HWND window, UINT filterMin, UINT filterMax) {
  // A range of 0 and 0 means every message; otherwise both bounds are included, so WM_PAINT to
  // WM_PAINT selects only paints.
  const bool anyMessage = filterMin == 0 && filterMax == 0;
  const bool inRange = message.message >= filterMin && message.message <= filterMax;
  return (window == nullptr || message.hwnd == window) && (anyMessage || inRange);
}

bool HasUpdate(const Window& window) {
  // An empty rectangle, with right not past left or bottom not past top, means nothing to repaint.
  return window.update.right > window.update.left && window.update.bottom > window.update.top;
}

// The messages that do not sit in the queue: the quit message once the posted
// ones are gone, then WM_PAINT for a visible window that needs painting.
std::optional<MSG> SynthesisedMessage(HWND filter, UINT filterMin, UINT filterMax) {
  MessageQueue& queue = Queue();
  if (queue.quitCode) {
    const MSG quit{nullptr, WM_QUIT, static_cast<WPARAM>(*queue.quitCode), 0, MessageTime(), {}};
    // Quit is matched with no window filter, so any window filter lets it through; when the range
    // excludes WM_QUIT, the code stays pending.
    if (Matches(quit, nullptr, filterMin, filterMax)) {
      queue.quitCode.reset();
      return quit;
    }
  }
  for (Window* window : AllWindows()) {
    const MSG paint{window->Handle(), WM_PAINT, 0, 0, MessageTime(), {}};
    // WM_PAINT is not consumed: it is produced again for as long as the update rectangle stays
    // non-empty. The first visible window in AllWindows order wins.
    if (window->visible && HasUpdate(*window) && Matches(paint, filter, filterMin, filterMax)) {
      return paint;
    }
  }
  return std::nullopt;
}

std::optional<MSG> NextMessage(HWND filter, UINT filterMin, UINT filterMax) {
  auto& posted = Queue().posted;
  const auto found = std::find_if(posted.begin(), posted.end(), [&](const MSG& message) {
    return Matches(message, filter, filterMin, filterMax);
  });
  // Posted messages always come before the quit and paint messages.
  if (found == posted.end()) return SynthesisedMessage(filter, filterMin, filterMax);
  const MSG message = *found;
  posted.erase(found);
  return message;
}

// A termination signal closes every window as its close button would.
void CloseWindowsOnTermination() {
  if (!TakeTerminationRequest()) return;
  // Every window gets WM_CLOSE, visible or not.
  for (Window* window : AllWindows()) PostToQueue(window->Handle(), WM_CLOSE, 0, 0);
}

}  // namespace

void PostToQueue(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Queue().posted.push_back(MSG{window, message, wParam, lParam, MessageTime(), {}});
}

void DropMessagesFor(HWND window) {
  // Only messages addressed to that window are dropped; messages with a null window stay.
  std::erase_if(Queue().posted, [&](const MSG& message) { return message.hwnd == window; });
}

void ClearMessageQueue() {
  // Resets both the posted messages and any pending quit code.
  Queue() = MessageQueue{};
}

BOOL GetMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax) {
  // A null window means messages for any window; a handle that names no live window fails with -1.
  if (message == nullptr || (window != nullptr && WindowOf(window) == nullptr)) {
    SetLastError(message == nullptr ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  for (;;) {
    CloseWindowsOnTermination();
    if (std::optional<MSG> next = NextMessage(window, filterMin, filterMax)) {
      *message = *next;
      // WM_QUIT yields FALSE to end the loop, with the exit code still delivered in wParam.
      return message->message == WM_QUIT ? FALSE : TRUE;
    }
    // Nothing can ever arrive: end the loop rather than wait forever.
    if (!Backend().WaitForEvents()) {
      *message = MSG{nullptr, WM_QUIT, 0, 0, MessageTime(), {}};
      return FALSE;
    }
  }
}

BOOL TranslateMessage(const MSG* /*message*/) {
  // The window systems here deliver no keystrokes, so there are no
  // characters to make from them.
  return FALSE;
}

LRESULT DispatchMessageA(const MSG* message) {
  if (message == nullptr) return 0;
  Window* window = WindowOf(message->hwnd);
  if (window == nullptr) return 0;
  return window->proc(message->hwnd, message->message, message->wParam, message->lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window != nullptr && WindowOf(window) == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  PostToQueue(window, message, wParam, lParam);
  return TRUE;
}

LRESULT SendMessageA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* window = WindowOf(handle);
  if (window == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return window->proc(handle, message, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
  // A second call replaces the code. Quit is only delivered once no posted message matches.
  Queue().quitCode = exitCode;
}
