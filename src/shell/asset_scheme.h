// The quorel:// scheme: serves the embedded page, and nothing else.
#pragma once

#include "assets/asset_table.h"

typedef struct _WebKitWebContext WebKitWebContext;

namespace shell {

inline constexpr const char* kAssetScheme = "quorel";
inline constexpr const char* kAssetOrigin = "quorel://localhost";

// Answers each request of the scheme with the asset stored under exactly the
// request's path, or fails it as not found. table must outlive context.
void register_asset_scheme(WebKitWebContext* context, const assets::AssetTable& table);

}  // namespace shell
