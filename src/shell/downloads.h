// Downloads the page starts, in practice its object-URL (blob:) files such as
// an exported CSV, since every other navigation is refused: saved straight
// into the Downloads folder, without a dialog, under the page's suggested name
// made unique so that no file is ever overwritten; the file is made new, with
// room for the content, before the engine writes it (platform/download_file.h).
// Each one ends with "UI: download saved {path}" or "UI: download failed:
// {error}" on standard output, and the page that started it hears, through
// kDownloadEvent, that it started and then how it ended. A download that
// fails leaves no file of its own behind. Main thread only.
#pragma once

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

// Handles every download started in `context`'s views.
void save_downloads_in_downloads_folder(WebKitWebContext* context);

}  // namespace shell
