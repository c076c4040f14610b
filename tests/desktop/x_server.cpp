/*
 * Hosts a private Xvfb for one test and acts on it as a window manager or file manager would.
 * Start forks Xvfb with a pipe for -displayfd, reads back the display number it picks, and opens
 * an Xlib connection. Every other method uses that connection, so Start must succeed first. Window
 * lookup, pixel capture and waiting poll until a deadline. DropFiles plays the XDND source side,
 * owning the selection and serving its data while it waits for the target's replies. Kill closes
 * the connection before ending the server and can be called more than once.
 */
#include "x_server.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// Reads the display number Xvfb writes once it is ready.
bool ReadDisplayNumber(int fd, std::string* number) {
  // This deadline is internal and does not depend on any deadline a caller passes in.
  const Clock::time_point deadline = Clock::now() + PatientWait;
  char buffer[32];
  while (Clock::now() < deadline) {
    pollfd ready{fd, POLLIN, 0};
    // The poll times out after 100 ms, and the loop keeps trying until the deadline.
    if (poll(&ready, 1, 100) <= 0) continue;
    const ssize_t got = read(fd, buffer, sizeof(buffer));
    // End of file here means Xvfb exited without writing its number.
    if (got <= 0) return false;
    number->append(buffer, static_cast<std::size_t>(got));
    if (number->find('\n') != std::string::npos) {
      // For example, "3\n" leaves "3", which Start turns into ":3".
      number->erase(number->find('\n'));
      return !number->empty();
    }
  }
  return false;
}

// Windows come and go while a test looks at them; a request about one that
// has gone is no failure of the test.
int IgnoreError(Display* /*display*/, XErrorEvent* /*error*/) {
  // Returning 0 lets the test continue; Xlib's default handler would print the error and end the
  // process.
  return 0;
}

bool HasTitle(Display* display, Window window, const char* title) {
  char* name = nullptr;
  if (!XFetchName(display, window, &name) || name == nullptr) return false;
  const bool same = std::strcmp(name, title) == 0;
  XFree(name);
  return same;
}

bool IsMapped(Display* display, Window window) {
  XWindowAttributes attributes;
  // IsViewable requires the window and all its ancestors to be mapped.
  return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

void SendClientMessage(Display* display, Window to, Atom type, const long (&data)[5]) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = to;
  event.xclient.message_type = type;
  // Format 32 makes data.l carry five longs.
  event.xclient.format = 32;
  for (int i = 0; i < 5; ++i) event.xclient.data.l[i] = data[i];
  // With no event mask, the event goes to the client that created the target window, which is the
  // viewer.
  XSendEvent(display, to, False, NoEventMask, &event);
  XFlush(display);
}

// file:// URIs, one per line, with every byte but the safe ones escaped.
std::string UriList(const std::vector<std::string>& paths) {
  std::string list;
  for (const std::string& path : paths) {
    list += "file://";
    for (unsigned char c : path) {
      // Unreserved characters are kept as they are, and everything else is percent-encoded. For
      // example, a space becomes %20.
      if (std::isalnum(c) || std::strchr("/-_.~", c) != nullptr) {
        list += static_cast<char>(c);
      } else {
        char escaped[4];
        // Four bytes are enough for a percent sign, two hex digits and the terminating NUL.
        std::snprintf(escaped, sizeof(escaped), "%%%02X", c);
        list += escaped;
      }
    }
    // text/uri-list ends each entry with CRLF.
    list += "\r\n";
  }
  return list;
}

struct XdndAtoms {
  Atom selection, enter, position, status, drop, finished, actionCopy, uriList;
  explicit XdndAtoms(Display* display)
      : selection(XInternAtom(display, "XdndSelection", False)),
        enter(XInternAtom(display, "XdndEnter", False)),
        position(XInternAtom(display, "XdndPosition", False)),
        status(XInternAtom(display, "XdndStatus", False)),
        drop(XInternAtom(display, "XdndDrop", False)),
        finished(XInternAtom(display, "XdndFinished", False)),
        actionCopy(XInternAtom(display, "XdndActionCopy", False)),
        uriList(XInternAtom(display, "text/uri-list", False)) {}
};

// Writes the list into the requestor's property as 8-bit data, with the requested target as its
// type. The SelectionNotify that follows tells the requestor the data is ready.
void AnswerSelectionRequest(Display* display, const XSelectionRequestEvent& request,
                            const std::string& list) {
  XChangeProperty(display, request.requestor, request.property, request.target, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(list.data()),
                  static_cast<int>(list.size()));
  XEvent notify{};
  notify.xselection.type = SelectionNotify;
  notify.xselection.requestor = request.requestor;
  notify.xselection.selection = request.selection;
  notify.xselection.target = request.target;
  notify.xselection.property = request.property;
  notify.xselection.time = request.time;
  XSendEvent(display, request.requestor, False, NoEventMask, &notify);
  XFlush(display);
}

// The next client message of `type` to the source, answering selection
// requests on the way.
bool AwaitMessage(Display* display, Atom type, const std::string& list,
                  Clock::time_point deadline) {
  while (Clock::now() < deadline) {
    if (!XPending(display)) {
      usleep(10000);
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    // The viewer asks for the XdndSelection data between Drop and Finished. Serving requests here
    // means it can answer, and Finished can arrive.
    if (event.type == SelectionRequest)
      AnswerSelectionRequest(display, event.xselectionrequest, list);
    // Any other event is discarded.
    if (event.type == ClientMessage && event.xclient.message_type == type) return true;
  }
  return false;
}

}  // namespace

XvfbServer::~XvfbServer() {
  Kill();
}

bool XvfbServer::Start(int width, int height, std::string* why) {
  if (access("/usr/bin/Xvfb", X_OK) != 0) {
    *why = "Xvfb is not installed (scripts/setup.sh installs it)";
    return false;
  }
  int pipeFds[2];
  if (pipe(pipeFds) != 0) {
    *why = "no pipe for Xvfb's display number";
    return false;
  }
  // The screen depth is 24, which CaptureWindow relies on when it reads pixels.
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  // The child inherits this write end, and Xvfb writes its chosen display number to it.
  const std::string fd = std::to_string(pipeFds[1]);
  pid_ = fork();
  if (pid_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // no server outlives a test that crashed
    close(pipeFds[0]);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    // -nolisten tcp keeps the server local. -noreset keeps it running when the last client
    // disconnects between tests.
    execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
          "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  // Closing the parent's copy of the write end lets read return end of file if Xvfb exits without
  // writing.
  close(pipeFds[1]);
  std::string number;
  const bool ready = pid_ > 0 && ReadDisplayNumber(pipeFds[0], &number);
  close(pipeFds[0]);
  if (!ready) {
    *why = "Xvfb did not start";
    Kill();
    return false;
  }
  name_ = ":" + number;
  // The handler is process-wide and is installed before any request can fail.
  XSetErrorHandler(IgnoreError);
  display_ = XOpenDisplay(name_.c_str());
  if (display_ == nullptr) {
    *why = "cannot connect to Xvfb on " + name_;
    Kill();
    return false;
  }
  return true;
}

void XvfbServer::Kill() {
  // The connection is closed first, so Xlib never sees the server vanish under an open display.
  if (display_ != nullptr) XCloseDisplay(display_);
  display_ = nullptr;
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  // With pid_ reset and display_ cleared, a second call, such as the one from the destructor, does
  // nothing.
  pid_ = -1;
}

XWindow XvfbServer::WaitForWindow(const char* title, Clock::time_point deadline) {
  while (Clock::now() < deadline) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    // Only direct children of the root are searched. These are the top-level windows as long as
    // nothing reparents them.
    if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) {
      for (unsigned i = 0; i < count && found == 0; ++i) {
        if (HasTitle(display_, children[i], title) && IsMapped(display_, children[i])) {
          found = children[i];
        }
      }
      if (children != nullptr) XFree(children);
    }
    if (found != 0) return found;
    usleep(20000);
  }
  return 0;
}

bool XvfbServer::ClientSize(Window window, int* width, int* height) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display_, window, &attributes)) return false;
  *width = attributes.width;
  *height = attributes.height;
  return true;
}

bool XvfbServer::CaptureWindow(Window window, Capture* capture) {
  int width = 0, height = 0;
  if (!ClientSize(window, &width, &height)) return false;
  XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  capture->width = width;
  capture->height = height;
  capture->rgb.resize(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      capture->rgb[static_cast<std::size_t>(y) * width + x] =
          static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
    }
  }
  XDestroyImage(image);
  return true;
}

void XvfbServer::Resize(Window window, int width, int height) {
  XResizeWindow(display_, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
  // The flush sends the request before the test's next capture.
  XFlush(display_);
}

void XvfbServer::RequestClose(Window window) {
  const Atom protocols = XInternAtom(display_, "WM_PROTOCOLS", False);
  const long deleteWindow = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  // data[0] carries the WM_DELETE_WINDOW atom and data[1] a timestamp.
  SendClientMessage(display_, window, protocols, {deleteWindow, CurrentTime, 0, 0, 0});
}

bool XvfbServer::DropFiles(Window window, const std::vector<std::string>& paths,
                           Clock::time_point deadline) {
  const XdndAtoms atoms(display_);
  const std::string list = UriList(paths);
  // A 1×1 window that is never mapped. Owning XdndSelection through it sends the viewer's
  // conversion requests to this connection.
  const Window source =
      XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(display_, atoms.selection, source, CurrentTime);
  int x = 0, y = 0, width = 0, height = 0;
  Window child = 0;
  ClientSize(window, &width, &height);
  // XdndPosition needs root coordinates. For a 480×360 window at the root's origin, the centre is
  // (240, 180).
  XTranslateCoordinates(display_, window, DefaultRootWindow(display_), width / 2, height / 2, &x,
                        &y, &child);
  constexpr long Version = 5;
  const long sourceId = static_cast<long>(source);
  SendClientMessage(display_, window, atoms.enter,
                    {sourceId, Version << 24, static_cast<long>(atoms.uriList), 0, 0});
  SendClientMessage(
      display_, window, atoms.position,
      {sourceId, 0, (long{x} << 16) | y, CurrentTime, static_cast<long>(atoms.actionCopy)});
  bool dropped = AwaitMessage(display_, atoms.status, list, deadline);
  if (dropped) {
    SendClientMessage(display_, window, atoms.drop, {sourceId, 0, CurrentTime, 0, 0});
    dropped = AwaitMessage(display_, atoms.finished, list, deadline);
  }
  // Destroying the source also gives up its ownership of the selection.
  XDestroyWindow(display_, source);
  XFlush(display_);
  return dropped;
}

bool XvfbServer::WaitForPicture(XWindow window, Clock::time_point deadline, Capture* capture,
                                const std::function<bool(const Capture&)>& done) {
  for (;;) {
    // The window is captured before the deadline is checked, so a picture that is already right is
    // accepted even when the deadline has passed.
    if (CaptureWindow(window, capture) && done(*capture)) return true;
    if (Clock::now() > deadline) return false;
    usleep(20000);
  }
}
