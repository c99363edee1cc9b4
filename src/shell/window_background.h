// Paints a window and its web view in a look's page background, so that what
// shows before the page paints (and wherever it does not) matches the page.
#pragma once

#include "shell/window_look.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _WebKitWebView WebKitWebView;

namespace shell {

// REQUIRES: main thread; view is the web view inside window.
void paint_window_background(GtkWidget* window, WebKitWebView* view, Look look);

}  // namespace shell
