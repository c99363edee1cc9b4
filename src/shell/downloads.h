// Downloads the page starts, in practice its object-URL (blob:) files such as
// an exported CSV, since every other navigation is refused: saved straight
// into the Downloads folder, without a dialog, under the page's suggested name
// made unique and short enough for the folder's file system, so that no file
// is ever overwritten. The engine writes each one into a folder of its own in
// the application's private folder, in a file made new there, with room for
// the content, before the engine writes it; the finished file is then moved
// into Downloads without replacing anything (platform/download_file.h). Each
// one ends with "UI: download saved {path}" once the file is in Downloads, or
// "UI: download failed: {error}", on standard output, and the page that
// started it hears, through kDownloadEvent, that it started and then how it
// ended. A download leaves nothing behind in the private folder, and one that
// fails nothing in Downloads either. Main thread only.
#pragma once

#include <filesystem>

typedef struct _WebKitWebContext WebKitWebContext;

namespace shell {

// The URL scheme of the page's in-memory files.
inline constexpr const char* kObjectUrlScheme = "blob";

// The event a download's page receives, with the payload
//   {"url": the download's URL, "state": "started"}, then either
//   {"url", "state": "saved", "path": the file written} or
//   {"url", "state": "failed", "error": why nothing was saved}.
// Only the page of the view that started the download receives it.
inline constexpr const char* kDownloadEvent = "download";

// Handles every download started in `context`'s views, written first into
// private_folder (created, mode 0700, when missing).
void save_downloads_in_downloads_folder(WebKitWebContext* context, const std::filesystem::path& private_folder);

}  // namespace shell
