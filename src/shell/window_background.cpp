/*
 * Colours the GTK window through a CSS provider and the web view through WebKit's own background
 * setting, both from page_background(), so that the two layers match. A later call with the other
 * look swaps the window's provider instead of stacking a second one.
 */
#include "shell/window_background.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

namespace shell {
namespace {

// Dividing by 255.0 keeps the fraction: 0xf6 becomes 246 / 255, about 0.965.
GdkRGBA rgba_of(Rgb colour) { return GdkRGBA{colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0, 1.0}; }

// One style provider a look, made on first use and shared by every window for
// the process's life.
GtkCssProvider* window_style(Look look) {
  static GtkCssProvider* styles[2] = {};
  GtkCssProvider*& style = styles[look == Look::dark ? 1 : 0];
  if (style == nullptr) {
    const Rgb colour = page_background(look);
    const std::string css = "window { background-color: rgb(" + std::to_string(colour.red) + "," +
                            std::to_string(colour.green) + "," + std::to_string(colour.blue) + "); }";
    style = gtk_css_provider_new();
    gtk_css_provider_load_from_data(style, css.c_str(), -1, nullptr);
  }
  return style;
}

}  // namespace

void paint_window_background(GtkWidget* window, WebKitWebView* view, Look look) {
  GtkStyleContext* context = gtk_widget_get_style_context(window);
  const Look other = look == Look::dark ? Look::light : Look::dark;
  // Both providers use the same priority, so the other look's is taken off first; removing one
  // that was never added does nothing.
  gtk_style_context_remove_provider(context, GTK_STYLE_PROVIDER(window_style(other)));
  gtk_style_context_add_provider(context, GTK_STYLE_PROVIDER(window_style(look)),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  const GdkRGBA background = rgba_of(page_background(look));
  webkit_web_view_set_background_color(view, &background);
}

}  // namespace shell
