#include "shell/downloads.h"

#include <webkit2/webkit2.h>

#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>

#include "platform/download_file.h"
#include "platform/download_name.h"
#include "platform/paths.h"
#include "shell/bridge_script.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

constexpr const char* kRecordKey = "quorel-download";

// What the shell keeps with one download until it ends.
struct DownloadRecord {
  explicit DownloadRecord(WebKitDownload* download)
      : url(webkit_uri_request_get_uri(webkit_download_get_request(download))) {
    // Weak: a window that closes first takes its page with it, and the end
    // then has no one to tell.
    g_weak_ref_init(&view, webkit_download_get_web_view(download));
  }
  ~DownloadRecord() { g_weak_ref_clear(&view); }
  DownloadRecord(const DownloadRecord&) = delete;
  DownloadRecord& operator=(const DownloadRecord&) = delete;

  std::string url;
  GWeakRef view;
  fs::path path;
  // Set once the file at `path` is made: only then is it this download's own
  // to remove.
  bool created_file = false;
  bool ended = false;
};

DownloadRecord* record_of(WebKitDownload* download) {
  return static_cast<DownloadRecord*>(g_object_get_data(G_OBJECT(download), kRecordKey));
}

void tell_page(DownloadRecord& record, nlohmann::ordered_json payload) {
  auto* view = static_cast<WebKitWebView*>(g_weak_ref_get(&record.view));
  if (view == nullptr) return;
  const std::string text = payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  const std::string script = event_delivery_script(kDownloadEvent, text);
  webkit_web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
  g_object_unref(view);
}

// Whatever is left of a failed download's file would look like a finished
// file to someone who opens the folder.
void remove_unfinished_file(const DownloadRecord& record) {
  if (!record.created_file) return;
  std::error_code failure;
  fs::remove(record.path, failure);
  if (failure) std::cerr << "UI: cannot remove " << record.path.string() << ": " << failure.message() << std::endl;
}

void end_failed(DownloadRecord& record, const std::string& reason) {
  if (record.ended) return;
  record.ended = true;
  remove_unfinished_file(record);
  std::cout << "UI: download failed: " << reason << std::endl;
  tell_page(record, {{"url", record.url}, {"state", "failed"}, {"error", reason}});
}

void end_saved(DownloadRecord& record) {
  if (record.ended) return;
  record.ended = true;
  std::cout << "UI: download saved " << record.path.string() << std::endl;
  tell_page(record, {{"url", record.url}, {"state", "saved"}, {"path", record.path.string()}});
}

bool taken_on_disk(const fs::path& path) {
  std::error_code failure;
  // Anything but a clear "not there" counts as taken, a dangling link included:
  // writing through it would create its target.
  return fs::symlink_status(path, failure).type() != fs::file_type::not_found;
}

Result<fs::path> choose_destination(const char* suggested) {
  Result<fs::path> folder = platform::downloads_directory();
  if (!folder) return error("Failed to locate Downloads: " + folder.error());
  return platform::unique_download_path(*folder, suggested == nullptr ? "" : suggested, taken_on_disk);
}

// Ends the download here, so that the engine's own "cancelled" that follows
// is not taken for the reason.
void refuse(WebKitDownload* download, DownloadRecord& record, const std::string& reason) {
  end_failed(record, reason);
  webkit_download_cancel(download);
}

// The engine's own failure to write names no cause ("Load request
// cancelled"), so the file is made here first: a folder that refuses it, or
// has no room for it, gives its reason before anything is written.
Result<void> make_destination(WebKitDownload* download, DownloadRecord& record, const char* suggested) {
  Result<fs::path> target = choose_destination(suggested);
  if (!target) return error(target.error());
  WebKitURIResponse* response = webkit_download_get_response(download);
  const guint64 size = response == nullptr ? 0 : webkit_uri_response_get_content_length(response);
  Result<void> made = platform::create_download_file(*target, size);
  if (!made) return error("Failed to create " + target->string() + ": " + made.error());
  record.path = *target;
  record.created_file = true;
  return {};
}

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer) {
  DownloadRecord& record = *record_of(download);
  Result<void> made = make_destination(download, record, suggested);
  if (!made) {
    refuse(download, record, made.error());
    return TRUE;
  }
  GError* failure = nullptr;
  gchar* uri = g_filename_to_uri(record.path.c_str(), nullptr, &failure);
  if (uri == nullptr) {
    const std::string reason = failure->message;
    g_error_free(failure);
    refuse(download, record, reason);
    return TRUE;
  }
  // The file is this download's own, made new above.
  webkit_download_set_allow_overwrite(download, TRUE);
  webkit_download_set_destination(download, uri);
  g_free(uri);
  return TRUE;
}

void on_failed(WebKitDownload* download, GError* failure, gpointer) {
  DownloadRecord& record = *record_of(download);
  const std::string reason = failure->message;
  end_failed(record, record.path.empty() ? reason : "Failed to write " + record.path.string() + ": " + reason);
}

// "finished" also follows "failed"; only a download that did not fail is saved.
void on_finished(WebKitDownload* download, gpointer) { end_saved(*record_of(download)); }

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  auto* record = new DownloadRecord(download);
  g_object_set_data_full(G_OBJECT(download), kRecordKey, record,
                         [](gpointer data) { delete static_cast<DownloadRecord*>(data); });
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), nullptr);
  g_signal_connect(download, "finished", G_CALLBACK(on_finished), nullptr);
  tell_page(*record, {{"url", record->url}, {"state", "started"}});
}

}  // namespace

void save_downloads_in_downloads_folder(WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), nullptr);
}

}  // namespace shell
