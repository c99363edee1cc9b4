/*
 * Serves the page's scheme from the asset table in memory. WebKit calls serve_asset for each
 * request, which ends it exactly once, with the bytes and their type or with a GError that
 * fail_request makes.
 */
#include "shell/asset_scheme.h"

#include <gio/gio.h>
#include <webkit2/webkit2.h>

#include <string>

namespace shell {
namespace {

void fail_request(WebKitURISchemeRequest* request, GIOErrorEnum code, const std::string& message) {
  // The literal form takes the message as it is, so a percent sign in a requested path is not read
  // as a format.
  GError* failure = g_error_new_literal(G_IO_ERROR, code, message.c_str());
  webkit_uri_scheme_request_finish_error(request, failure);
  g_error_free(failure);
}

void serve_asset(WebKitURISchemeRequest* request, gpointer data) {
  const auto& table = *static_cast<const assets::AssetTable*>(data);
  const char* path = webkit_uri_scheme_request_get_path(request);
  const assets::Asset* asset = table.find(path == nullptr ? "" : path);
  if (asset == nullptr) {
    fail_request(request, G_IO_ERROR_NOT_FOUND, std::string("no asset at ") + (path ? path : ""));
    return;
  }
  Result<std::span<const std::uint8_t>> bytes = table.contents(*asset);
  if (!bytes) {
    fail_request(request, G_IO_ERROR_FAILED, bytes.error());
    return;
  }
  // The table keeps the bytes alive for the life of the process.
  GBytes* body = g_bytes_new_static(bytes->data(), bytes->size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(bytes->size()));
  const std::string mime_type(asset->mime_type);
  webkit_uri_scheme_response_set_content_type(response, mime_type.c_str());
  webkit_uri_scheme_request_finish_with_response(request, response);
  // These drop only the references made here; the request holds its own for as long as it still
  // reads the stream.
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(body);
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context, const assets::AssetTable& table) {
  // WebKit gets the bare address of table and no destroy function, so it never frees it. The cast
  // only fits the gpointer parameter; serve_asset reads the table as const again.
  webkit_web_context_register_uri_scheme(context, kAssetScheme, serve_asset,
                                         const_cast<assets::AssetTable*>(&table), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kAssetScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAssetScheme);
}

}  // namespace shell
