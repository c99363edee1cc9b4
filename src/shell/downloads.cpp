#include "shell/downloads.h"

#include <webkit2/webkit2.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "platform/download_name.h"
#include "platform/paths.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

// The chosen file, kept with the download until it ends.
struct DownloadTarget {
  fs::path path;
};

bool taken_on_disk(const fs::path& path) {
  std::error_code failure;
  // Anything but a clear "not there" counts as taken, a dangling link included:
  // writing through it would create its target.
  return fs::symlink_status(path, failure).type() != fs::file_type::not_found;
}

void report_failure(const std::string& reason) { std::cout << "UI: download failed: " << reason << std::endl; }

Result<fs::path> choose_destination(const char* suggested) {
  Result<fs::path> folder = platform::downloads_directory();
  if (!folder) return error("Failed to locate Downloads: " + folder.error());
  return platform::unique_download_path(*folder, suggested == nullptr ? "" : suggested, taken_on_disk);
}

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer) {
  Result<fs::path> target = choose_destination(suggested);
  if (!target) {
    report_failure(target.error());
    webkit_download_cancel(download);
    return TRUE;
  }
  GError* failure = nullptr;
  gchar* uri = g_filename_to_uri(target->c_str(), nullptr, &failure);
  if (uri == nullptr) {
    report_failure(failure->message);
    g_error_free(failure);
    webkit_download_cancel(download);
    return TRUE;
  }
  // A file created between the choice and the write makes the download fail
  // instead of being replaced.
  webkit_download_set_allow_overwrite(download, FALSE);
  webkit_download_set_destination(download, uri);
  g_free(uri);
  g_object_set_data_full(G_OBJECT(download), "quorel-target", new DownloadTarget{*target},
                         [](gpointer data) { delete static_cast<DownloadTarget*>(data); });
  return TRUE;
}

void on_failed(WebKitDownload* download, GError* failure, gpointer) {
  // Cancelled downloads were reported where they were cancelled.
  if (g_error_matches(failure, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) return;
  report_failure(failure->message);
  g_object_set_data(G_OBJECT(download), "quorel-failed", GINT_TO_POINTER(1));
}

// "finished" also follows "failed"; only a download that did not fail is saved.
void on_finished(WebKitDownload* download, gpointer) {
  if (g_object_get_data(G_OBJECT(download), "quorel-failed") != nullptr) return;
  const auto* target = static_cast<const DownloadTarget*>(g_object_get_data(G_OBJECT(download), "quorel-target"));
  if (target == nullptr) return;
  std::cout << "UI: download saved " << target->path.string() << std::endl;
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), nullptr);
  g_signal_connect(download, "finished", G_CALLBACK(on_finished), nullptr);
}

}  // namespace

void save_downloads_in_downloads_folder(WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), nullptr);
}

}  // namespace shell
