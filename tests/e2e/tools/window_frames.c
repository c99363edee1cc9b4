// window_frames TITLE [FOLDER]: grabs the content of the viewable X window
// named TITLE frame after frame from the moment it maps until a line (or the
// end) arrives on standard input: a frame as soon as the display reports a
// change of the window's content, and one at least every tenth of a second.
// Prints one line a frame: "<index> <share of light pixels, 0..1>". With
// FOLDER, the first frame and each frame whose lightness differs from the one
// before are kept there as frame-<index>.ppm, to look at.
//
// Between changes it asks nothing of the display server: reading the window
// tree or whole frames back to back would keep the server busy answering,
// and on a loaded machine the application that is starting and painting
// waits on that same server. A change is read as soon as it is reported, so a
// frame that shows for a moment is caught as surely as by reading without
// pause.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

// A pixel counts as light when every channel is above this; a frame counts as
// light when most of its pixels are.
enum { kLightChannel = 200 };

// A test that waits for a frame after a moment of its own gets one this soon
// even when nothing changes.
enum { kLongestPauseMs = 100 };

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

static long long now_ms(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

// Waits until the display reports an event that matters, until `deadline`
// (now_ms(); none when 0) or until standard input asks to stop; returns
// whether it asked. A written property matters only when `properties_matter`:
// a title is one, pixels are not. Events only say that something may have
// changed: they are dropped, and the caller looks again.
static int wait_for_event(Display *display, int properties_matter, long long deadline) {
  for (;;) {
    int matters = 0;
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      matters = matters || event.type != PropertyNotify || properties_matter;
    }
    if (matters) return told_to_stop();
    int timeout = -1;
    if (deadline != 0) {
      const long long left = deadline - now_ms();
      if (left <= 0) return told_to_stop();
      timeout = (int)left;
    }
    struct pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {ConnectionNumber(display), POLLIN, 0}};
    if (poll(watched, 2, timeout) < 0) continue;  // interrupted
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
  int damage_events = 0, damage_errors = 0;
  if (!XDamageQueryExtension(display, &damage_events, &damage_errors)) {
    fprintf(stderr, "window_frames: the display reports no changes of a window's content (no DAMAGE extension)\n");
    return 2;
  }
  XSetErrorHandler(ignore_errors);

  // The window is looked for again whenever it stops being viewable: a window
  // replaced by another of the same title is grabbed on.
  Window window = 0;
  Damage changes = 0;
  int was_light = -1;
  for (int index = 0; !told_to_stop();) {
    if (window == 0) {
      window = find_viewable(display, DefaultRootWindow(display), argv[1]);
      if (window == 0) {
        if (wait_for_event(display, 1, 0)) break;
        continue;
      }
      if (changes != 0) XDamageDestroy(display, changes);
      changes = XDamageCreate(display, window, XDamageReportNonEmpty);
    }
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) {
      window = 0;
      continue;
    }
    // Before the frame is read, so that any change after it is reported.
    XDamageSubtract(display, changes, None, None);
    XImage *image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    // A window's own contents cannot be read while any of it is off the
    // screen: then what the screen shows of it is read instead.
    if (image == NULL) image = grab_on_screen(display, window, &attributes);
    if (image == NULL) {  // being resized
      usleep(1000);
      continue;
    }
    const double share = light_share(image);
    const int light = share > 0.5;
    if (folder != NULL && light != was_light) keep_frame(image, folder, index);
    was_light = light;
    printf("%d %.3f\n", index, share);
    fflush(stdout);
    XDestroyImage(image);
    index++;
    if (wait_for_event(display, 0, now_ms() + kLongestPauseMs)) break;
  }
  return 0;
}
