/*
 * Tells mail links by their scheme and launches the desktop's default handler for one through GIO.
 */
#include "shell/mail_links.h"

#include <gio/gio.h>

#include <iostream>

#include "shell/uri_scheme.h"

namespace shell {

bool is_mail_link(const std::string& uri) { return has_scheme(uri.c_str(), "mailto"); }

Result<void> open_mail_link(const std::string& link) {
  GError* failure = nullptr;
  if (g_app_info_launch_default_for_uri(link.c_str(), nullptr, &failure)) return {};
  // The text belongs to the GError, so it is copied before g_error_free releases it.
  const std::string reason = failure->message;
  g_error_free(failure);
  std::cerr << "UI: cannot open " << link << ": " << reason << std::endl;
  return error(reason);
}

}  // namespace shell
