/*
 * Finds another process's top-level window on the X server named by DISPLAY, then sends it a
 * delete request, clicks it or copies its pixels. Each public function opens its own display
 * connection, and the unique_ptr deleter closes it when the function returns, so no connection is
 * shared between calls. WindowOf walks the root's direct children and keeps the first one whose
 * _NET_WM_PID property, read by OwnedBy, equals the pid. Clicking and capture ask for a viewable
 * (mapped) window, while presence and close accept any. Sent events are pushed out with XSync
 * before the connection closes.
 */
#include "x11_client.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace {

using DisplayPtr = std::unique_ptr<Display, int (*)(Display*)>;

// A failed open yields a null pointer, which every caller checks; unique_ptr never calls
// XCloseDisplay on null.
DisplayPtr Open() { return DisplayPtr(XOpenDisplay(nullptr), XCloseDisplay); }

bool OwnedBy(Display* display, Window window, Atom pidAtom, pid_t pid) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool read = XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                                       &after, &data) == Success;
  // Xlib hands back format-32 properties as C longs even on 64-bit hosts, hence the unsigned long
  // read; a missing property leaves data null and count 0, so it is not owned.
  const bool owned = read && data != nullptr && format == 32 && count == 1 &&
                     static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid;
  // Xlib allocated the buffer whether or not it matched, so it is freed on every path that got
  // one.
  if (data != nullptr) XFree(data);
  return owned;
}

// The top-level window of `pid` (0: none); `viewable` asks for one that is shown.
Window WindowOf(Display* display, pid_t pid, bool viewable) {
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
  Window root = 0, parent = 0, found = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  // A zero status means the query failed and no children list was allocated, so there is nothing
  // to free.
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) return 0;
  // The loop stops at the first match, taking the lowest such window in XQueryTree's bottom-to-top
  // stacking order.
  for (unsigned int i = 0; i < count && found == 0; ++i) {
    XWindowAttributes attributes;
    if (!OwnedBy(display, children[i], pidAtom, pid)) continue;
    // With `viewable` false the short-circuit skips the attribute read entirely.
    if (!viewable || (XGetWindowAttributes(display, children[i], &attributes) != 0 &&
                      attributes.map_state == IsViewable))
      found = children[i];
  }
  if (children != nullptr) XFree(children);
  return found;
}

}  // namespace

bool X11_HasWindowOf(pid_t pid) {
  const DisplayPtr display = Open();
  return display != nullptr && WindowOf(display.get(), pid, false) != 0;
}

bool X11_CloseWindowOf(pid_t pid) {
  const DisplayPtr display = Open();
  if (display == nullptr) return false;
  const Window window = WindowOf(display.get(), pid, false);
  if (window == 0) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  // WM_PROTOCOLS carrying WM_DELETE_WINDOW in l[0] is the ICCCM delete request; the client decides
  // whether to close.
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display.get(), "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // An empty event mask delivers the event to the client that created the window, which is the
  // target process.
  const bool sent = XSendEvent(display.get(), window, False, NoEventMask, &event) != 0;
  XSync(display.get(), False);
  return sent;
}

bool X11_ClickWindowOf(pid_t pid, int x, int y) {
  const DisplayPtr display = Open();
  if (display == nullptr) return false;
  Display* d = display.get();
  const Window window = WindowOf(d, pid, true);
  if (window == 0) return false;
  // The pointer is moved first so its real position agrees with the coordinates in the synthetic
  // events.
  XWarpPointer(d, None, window, 0, 0, 0, 0, x, y);
  XSync(d, False);
  int rootX = 0, rootY = 0;
  Window child = 0;
  // Root-relative coordinates fill x_root/y_root, as real button events carry both.
  XTranslateCoordinates(d, window, DefaultRootWindow(d), x, y, &rootX, &rootY, &child);
  bool sent = true;
  for (const int type : {ButtonPress, ButtonRelease}) {
    XEvent event{};
    XButtonEvent& b = event.xbutton;
    b.type = type;
    b.display = d;
    b.window = window;
    b.root = DefaultRootWindow(d);
    b.time = CurrentTime;
    b.x = x;
    b.y = y;
    b.x_root = rootX;
    b.y_root = rootY;
    // X reports state as it was before the event, so the release carries Button1Mask and the press
    // carries none.
    b.state = type == ButtonRelease ? Button1Mask : 0;
    b.button = Button1;
    b.same_screen = True;
    // Once any send fails, `sent` stays false while the second event is still tried.
    sent = XSendEvent(d, window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event) != 0 &&
           sent;
  }
  XSync(d, False);
  return sent;
}

bool X11_CaptureWindowOf(pid_t pid, RgbaImage* image) {
  const DisplayPtr display = Open();
  if (display == nullptr) return false;
  const Window window = WindowOf(display.get(), pid, true);
  XWindowAttributes attributes;
  if (window == 0 || XGetWindowAttributes(display.get(), window, &attributes) == 0) return false;
  XImage* shot = XGetImage(display.get(), window, 0, 0, static_cast<unsigned>(attributes.width),
                           static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (shot == nullptr) return false;
  *image = RgbaImage(attributes.width, attributes.height);
  for (int y = 0; y < attributes.height; ++y) {
    for (int x = 0; x < attributes.width; ++x) {
      const unsigned long pixel = XGetPixel(shot, x, y);
      uint8_t* p = image->At(x, y);
      // Each channel is masked and shifted down by its mask's trailing zeros: with red_mask
      // 0xFF0000 the shift is 16, so pixel 0x12FF80 gives red 0x12.
      p[0] = static_cast<uint8_t>((pixel & shot->red_mask) >> __builtin_ctzl(shot->red_mask));
      p[1] = static_cast<uint8_t>((pixel & shot->green_mask) >> __builtin_ctzl(shot->green_mask));
      p[2] = static_cast<uint8_t>((pixel & shot->blue_mask) >> __builtin_ctzl(shot->blue_mask));
      // X pixels carry no alpha, so every captured pixel is opaque.
      p[3] = 255;
    }
  }
  XDestroyImage(shot);
  return true;
}
