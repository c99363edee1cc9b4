// window_frames TITLE [FOLDER]: grabs the content of the viewable X window
// named TITLE frame after frame, as fast as it can, from the moment it maps
// until a line (or the end) arrives on standard input. Prints one line a frame:
// "<index> <share of light pixels, 0..1>". With FOLDER, the first frame and
// each frame whose lightness differs from the one before are kept there as
// frame-<index>.ppm, to look at.
//
// Until the window is viewable it waits for the display to tell of a change
// in its window tree and only then looks again: a search every millisecond
// would keep the display server busy answering it, and on a loaded machine
// the application that is starting waits on that same server.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

// A pixel counts as light when every channel is above this; a frame counts as
// light when most of its pixels are.
enum { kLightChannel = 200 };

static int ignore_errors(Display *display, XErrorEvent *event) {
  (void)display;
  (void)event;
  return 0;
}

// What makes a window viewable or gives it its title: a window created,
// mapped, unmapped or moved among its parent's children, a property written.
static const long kTreeChanges = SubstructureNotifyMask | PropertyChangeMask;

// Standard input has a line or has ended.
static int stop_asked(const struct pollfd *input) { return (input->revents & (POLLIN | POLLHUP | POLLERR)) != 0; }

static int told_to_stop(void) {
  struct pollfd input = {STDIN_FILENO, POLLIN, 0};
  return poll(&input, 1, 0) > 0 && stop_asked(&input);
}

// While frames are grabbed, the changes the search asked to hear of are of no
// use: they are dropped, so that they do not pile up.
static void drop_events(Display *display) {
  XEvent event;
  while (XEventsQueued(display, QueuedAfterReading) > 0) XNextEvent(display, &event);
}

// Waits until the display reports an event or standard input asks to stop;
// returns whether it asked. The events only say that the tree may have
// changed: they are dropped, and the tree is searched again.
static int wait_for_tree_change(Display *display) {
  for (;;) {
    if (XPending(display) > 0) {
      drop_events(display);
      return told_to_stop();
    }
    struct pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {ConnectionNumber(display), POLLIN, 0}};
    if (poll(watched, 2, -1) < 0) continue;  // interrupted
    if (stop_asked(&watched[0])) return 1;
    if (watched[1].revents & (POLLHUP | POLLERR)) return 1;  // the display has gone
  }
}

// Every window it visits reports changes from before it is read on, so that
// a change after the search, however soon, wakes the next one.
static Window find_viewable(Display *display, Window window, const char *title) {
  XSelectInput(display, window, kTreeChanges);
  char *name = NULL;
  if (XFetchName(display, window, &name) && name != NULL) {
    const int same = strcmp(name, title) == 0;
    XFree(name);
    XWindowAttributes attributes;
    if (same && XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable) {
      return window;
    }
  }
  Window root, parent, *children = NULL;
  unsigned count = 0;
  Window found = 0;
  if (XQueryTree(display, window, &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count && found == 0; i++) found = find_viewable(display, children[i], title);
    if (children != NULL) XFree(children);
  }
  return found;
}

static void keep_frame(XImage *image, const char *folder, int index) {
  char path[4096];
  snprintf(path, sizeof path, "%s/frame-%04d.ppm", folder, index);
  FILE *file = fopen(path, "wb");
  if (file == NULL) return;
  fprintf(file, "P6\n%d %d\n255\n", image->width, image->height);
  for (int y = 0; y < image->height; y++) {
    for (int x = 0; x < image->width; x++) {
      const unsigned long pixel = XGetPixel(image, x, y);
      const unsigned char rgb[3] = {(pixel >> 16) & 255, (pixel >> 8) & 255, pixel & 255};
      fwrite(rgb, 1, 3, file);
    }
  }
  fclose(file);
}

static int clamp(int value, int least, int most) { return value < least ? least : value > most ? most : value; }

static XImage *grab_on_screen(Display *display, Window window, const XWindowAttributes *attributes) {
  const Window root = DefaultRootWindow(display);
  const int screen = DefaultScreen(display);
  int left = 0, top = 0;
  Window child;
  if (!XTranslateCoordinates(display, window, root, 0, 0, &left, &top, &child)) return NULL;
  const int right = clamp(left + attributes->width, 0, DisplayWidth(display, screen));
  const int bottom = clamp(top + attributes->height, 0, DisplayHeight(display, screen));
  left = clamp(left, 0, right);
  top = clamp(top, 0, bottom);
  if (right == left || bottom == top) return NULL;
  return XGetImage(display, root, left, top, (unsigned)(right - left), (unsigned)(bottom - top), AllPlanes, ZPixmap);
}

static double light_share(XImage *image) {
  long light = 0;
  for (int y = 0; y < image->height; y++) {
    for (int x = 0; x < image->width; x++) {
      const unsigned long pixel = XGetPixel(image, x, y);
      if (((pixel >> 16) & 255) > kLightChannel && ((pixel >> 8) & 255) > kLightChannel &&
          (pixel & 255) > kLightChannel) {
        light++;
      }
    }
  }
  return (double)light / ((double)image->width * image->height);
}

int main(int argc, char **argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: window_frames TITLE [FOLDER]\n");
    return 2;
  }
  const char *folder = argc > 2 ? argv[2] : NULL;
  Display *display = XOpenDisplay(NULL);
  if (display == NULL) return 2;
  XSetErrorHandler(ignore_errors);

  // The window is looked for again whenever it stops being viewable: a window
  // replaced by another of the same title is grabbed on.
  Window window = 0;
  int was_light = -1;
  for (int index = 0; !told_to_stop();) {
    if (window == 0) window = find_viewable(display, DefaultRootWindow(display), argv[1]);
    if (window == 0) {
      if (wait_for_tree_change(display)) break;
      continue;
    }
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) {
      window = 0;
      continue;
    }
    XImage *image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    // A window's own contents cannot be read while any of it is off the
    // screen: then what the screen shows of it is read instead.
    if (image == NULL) image = grab_on_screen(display, window, &attributes);
    if (image == NULL) {  // being resized
      usleep(1000);
      continue;
    }
    drop_events(display);
    const double share = light_share(image);
    const int light = share > 0.5;
    if (folder != NULL && light != was_light) keep_frame(image, folder, index);
    was_light = light;
    printf("%d %.3f\n", index, share);
    fflush(stdout);
    XDestroyImage(image);
    index++;
  }
  return 0;
}
