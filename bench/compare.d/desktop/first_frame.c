/* Runs the viewer on an X display and times it as a user sees it: from the
   start of the process to the first frame in its window (the centre of the
   window no longer black), and to its exit after the window manager's close
   request sent at that first frame. Prints "first_frame_ms exit_ms", or
   fails after 60 s. Usage: first_frame VIEWER FILE (DISPLAY from the
   environment). */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double Now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static int IgnoreError(Display* display, XErrorEvent* error) {
  (void)display;
  (void)error;
  return 0;
}

static Window FindViewer(Display* display) {
  Window root, parent, *children = NULL, found = 0;
  unsigned count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    char* name = NULL;
    XWindowAttributes attributes;
    if (XFetchName(display, children[i], &name) && name && strcmp(name, "Lumagrid") == 0 &&
        XGetWindowAttributes(display, children[i], &attributes) &&
        attributes.map_state == IsViewable) {
      found = children[i];
    }
    if (name) XFree(name);
  }
  if (children) XFree(children);
  return found;
}

/* Any non-black pixel in the 16 x 16 block at the window's centre. */
static int ShowsPicture(Display* display, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.width < 16 ||
      attributes.height < 16) {
    return 0;
  }
  XImage* image = XGetImage(display, window, attributes.width / 2 - 8, attributes.height / 2 - 8,
                            16, 16, AllPlanes, ZPixmap);
  if (!image) return 0;
  int shown = 0;
  for (int y = 0; y < 16 && !shown; ++y) {
    for (int x = 0; x < 16 && !shown; ++x) shown = (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
  }
  XDestroyImage(image);
  return shown;
}

static void RequestClose(Display* display, Window window) {
  XEvent event;
  memset(&event, 0, sizeof(event));
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
}

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  Display* display = XOpenDisplay(NULL);
  if (!display) return 1;
  XSetErrorHandler(IgnoreError);
  const double start = Now();
  const pid_t child = fork();
  if (child == 0) {
    execl(argv[1], "lumagrid", argv[2], (char*)NULL);
    _exit(127);
  }
  double firstFrame = -1;
  while (Now() - start < 60e3) {
    const Window window = FindViewer(display);
    if (window && ShowsPicture(display, window)) {
      firstFrame = Now() - start;
      RequestClose(display, window);
      break;
    }
    usleep(1000);
  }
  if (firstFrame < 0) kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  const double exited = Now() - start;
  if (firstFrame < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return 1;
  printf("%.1f %.1f\n", firstFrame, exited);
  return 0;
}
