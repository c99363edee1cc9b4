// The scheme of a URI, compared as GLib reads it (any letter case).
#pragma once

#include <gio/gio.h>

#include <cstring>

namespace shell {

inline bool has_scheme(const char* uri, const char* wanted) {
  const char* scheme = g_uri_peek_scheme(uri);  // interned and lower-cased: not ours to free
  return scheme != nullptr && std::strcmp(scheme, wanted) == 0;
}

}  // namespace shell
