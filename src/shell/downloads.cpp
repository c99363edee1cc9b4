#include "shell/downloads.h"

#include <webkit2/webkit2.h>

#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <utility>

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
  DownloadRecord(WebKitDownload* download, fs::path private_root)
      : url(webkit_uri_request_get_uri(webkit_download_get_request(download))), private_root(std::move(private_root)) {
    // Weak: a window that closes first takes its page with it, and the end
    // then has no one to tell.
    g_weak_ref_init(&view, webkit_download_get_web_view(download));
  }
  ~DownloadRecord() { g_weak_ref_clear(&view); }
  DownloadRecord(const DownloadRecord&) = delete;
  DownloadRecord& operator=(const DownloadRecord&) = delete;

  std::string url;
  GWeakRef view;
  fs::path private_root;
  std::string suggested;
  fs::path downloads;
  // Made for this download alone; it and what is left in it go when the
  // download ends, however it ends.
  fs::path private_folder;
  // The file the engine writes, in private_folder.
  fs::path written;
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

void remove_private_folder(const DownloadRecord& record) {
  if (record.private_folder.empty()) return;
  std::error_code failure;
  fs::remove_all(record.private_folder, failure);
  if (failure) {
    std::cerr << "UI: cannot remove " << record.private_folder.string() << ": " << failure.message() << std::endl;
  }
}

void end_failed(DownloadRecord& record, const std::string& reason) {
  if (record.ended) return;
  record.ended = true;
  remove_private_folder(record);
  std::cout << "UI: download failed: " << reason << std::endl;
  tell_page(record, {{"url", record.url}, {"state", "failed"}, {"error", reason}});
}

void end_saved(DownloadRecord& record, const fs::path& path) {
  if (record.ended) return;
  record.ended = true;
  remove_private_folder(record);
  std::cout << "UI: download saved " << path.string() << std::endl;
  tell_page(record, {{"url", record.url}, {"state", "saved"}, {"path", path.string()}});
}

// A folder of this download's own (mode 0700) in the application's private
// one: nobody else can put anything at the name the engine writes to.
Result<fs::path> make_private_folder(const fs::path& root) {
  if (Result<void> made = platform::create_private_directory(root); !made) {
    return error("Failed to create " + root.string() + ": " + made.error());
  }
  std::string pattern = (root / "XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    return error("Failed to create " + pattern + ": " + std::generic_category().message(errno));
  }
  return fs::path(pattern);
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
  Result<fs::path> downloads = platform::downloads_directory();
  if (!downloads) return error("Failed to locate Downloads: " + downloads.error());
  record.downloads = *downloads;
  record.suggested = suggested == nullptr ? "" : suggested;
  Result<fs::path> folder = make_private_folder(record.private_root);
  if (!folder) return error(folder.error());
  record.private_folder = *folder;
  const std::string name = platform::plain_download_name(record.suggested);
  const fs::path file = *folder / platform::fitted_file_name(name, platform::file_name_limit(*folder));
  WebKitURIResponse* response = webkit_download_get_response(download);
  const guint64 size = response == nullptr ? 0 : webkit_uri_response_get_content_length(response);
  Result<void> made = platform::create_download_file(file, size);
  if (!made) return error("Failed to create " + file.string() + ": " + made.error());
  record.written = file;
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
  gchar* uri = g_filename_to_uri(record.written.c_str(), nullptr, &failure);
  if (uri == nullptr) {
    const std::string reason = failure->message;
    g_error_free(failure);
    refuse(download, record, reason);
    return TRUE;
  }
  // The file is this download's own, made new above. The engine removes it
  // and opens its name again, which is why it lies in a private folder.
  webkit_download_set_allow_overwrite(download, TRUE);
  webkit_download_set_destination(download, uri);
  g_free(uri);
  return TRUE;
}

void on_failed(WebKitDownload* download, GError* failure, gpointer) {
  DownloadRecord& record = *record_of(download);
  const std::string reason = failure->message;
  end_failed(record, record.written.empty() ? reason : "Failed to write " + record.written.string() + ": " + reason);
}

// "finished" also follows "failed"; only a download that did not fail is
// moved into Downloads.
void on_finished(WebKitDownload* download, gpointer) {
  DownloadRecord& record = *record_of(download);
  if (record.ended) return;
  Result<fs::path> placed = platform::place_download(record.written, record.downloads, record.suggested);
  if (placed) {
    end_saved(record, *placed);
  } else {
    end_failed(record, placed.error());
  }
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer private_root) {
  auto* record = new DownloadRecord(download, *static_cast<const fs::path*>(private_root));
  g_object_set_data_full(G_OBJECT(download), kRecordKey, record,
                         [](gpointer data) { delete static_cast<DownloadRecord*>(data); });
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), nullptr);
  g_signal_connect(download, "finished", G_CALLBACK(on_finished), nullptr);
  tell_page(*record, {{"url", record->url}, {"state", "started"}});
}

}  // namespace

void save_downloads_in_downloads_folder(WebKitWebContext* context, const std::filesystem::path& private_folder) {
  g_signal_connect_data(context, "download-started", G_CALLBACK(on_download_started),
                        new fs::path(private_folder),
                        [](gpointer data, GClosure*) { delete static_cast<fs::path*>(data); }, GConnectFlags{});
}

}  // namespace shell
