/*
 * Sends one POST through libcurl and returns either the answer or a Failure that tells how far the
 * request got. post() prepares an easy handle, perform() drives it until it ends or the stop token
 * fires, and on_body() gathers the answer in a Transfer on post()'s stack. curl keeps only
 * pointers to the header list, the form, the raw body and the Transfer, so these must stay alive
 * until perform() returns.
 */
#include "http/client.h"

#include <curl/curl.h>
#include <fcntl.h>

#include <memory>
#include <mutex>

namespace http {
namespace {

// curl's global set-up has to be done before a handle is made, and requests may start on several
// threads at once: call_once lets one run it while the others wait.
void initialise_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What on_body() carries from chunk to chunk. A max_body of 0 refuses even one byte, so post()
// sets it before the transfer runs.
struct Transfer {
  std::string body;
  std::size_t max_body = 0;
  bool too_large = false;
};

// A connection, with its credentials, is the application's own: close-on-exec,
// so that no program the application starts holds it.
int keep_socket_from_programs(void*, curl_socket_t socket, curlsocktype) {
  ::fcntl(socket, F_SETFD, FD_CLOEXEC);
  return CURL_SOCKOPT_OK;
}

// The bound is checked before anything is appended, so the body never grows past max_body. With a
// max_body of 10 and 8 bytes held, a chunk of 2 fits, while a chunk of 3 would make 11 and is
// refused whole.
std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  if (transfer->body.size() + bytes > transfer->max_body) {
    transfer->too_large = true;
    return 0;  // makes curl stop with a write error
  }
  transfer->body.append(data, bytes);
  return bytes;
}

using Easy = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using Multi = std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)>;
using HeaderList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;
using Mime = std::unique_ptr<curl_mime, decltype(&curl_mime_free)>;

// The form's parts in order; the error text of the first part curl refuses.
std::variant<Mime, std::string> build_form(CURL* curl, const std::vector<FormPart>& form) {
  Mime mime(curl_mime_init(curl), &curl_mime_free);
  if (!mime) return std::string("cannot create a multipart form");
  for (const FormPart& part : form) {
    curl_mimepart* field = curl_mime_addpart(mime.get());
    if (field == nullptr) return "cannot add the part \"" + part.name + "\"";
    CURLcode code = curl_mime_name(field, part.name.c_str());
    // The explicit size lets the data hold zero bytes. Each step runs only if the one before it
    // succeeded, so code still holds the first error when it is reported.
    if (code == CURLE_OK) code = curl_mime_data(field, part.data.data(), part.data.size());
    if (code == CURLE_OK && !part.file_name.empty()) code = curl_mime_filename(field, part.file_name.c_str());
    if (code == CURLE_OK && !part.content_type.empty()) code = curl_mime_type(field, part.content_type.c_str());
    if (code != CURLE_OK) return "part \"" + part.name + "\": " + curl_easy_strerror(code);
  }
  return mime;
}

// Runs the one transfer on a multi handle so that a stop request wakes the
// wait at once; curl_easy_perform would notice it only at its next progress
// check, about 200 ms later on a quiet line.
CURLcode perform(CURL* curl, const std::stop_token& stop, bool& cancelled) {
  Multi multi(curl_multi_init(), &curl_multi_cleanup);
  if (!multi) return CURLE_OUT_OF_MEMORY;
  if (curl_multi_add_handle(multi.get(), curl) != CURLM_OK) return CURLE_FAILED_INIT;
  CURLcode result = CURLE_OK;
  {
    // Its destructor waits for a wake-up still running on another thread, so none can reach the
    // multi handle after its cleanup. If the stop was requested earlier, the callback runs right
    // here and the loop ends before anything is sent.
    std::stop_callback wake(stop, [&multi] { curl_multi_wakeup(multi.get()); });
    int running = 1;
    while (true) {
      // A stop that comes between this check and the poll is not lost: curl remembers the wake-up
      // and the next poll returns at once.
      if (stop.stop_requested()) {
        cancelled = true;
        result = CURLE_ABORTED_BY_CALLBACK;
        break;
      }
      if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
        result = CURLE_FAILED_INIT;
        break;
      }
      if (running == 0) {
        int queued = 0;
        CURLMsg* message = curl_multi_info_read(multi.get(), &queued);
        result = message != nullptr && message->msg == CURLMSG_DONE ? message->data.result : CURLE_RECV_ERROR;
        break;
      }
      // curl shortens this wait to its own next deadline (the time limits).
      if (curl_multi_poll(multi.get(), nullptr, 0, 1000, nullptr) != CURLM_OK) {
        result = CURLE_FAILED_INIT;
        break;
      }
    }
  }
  curl_multi_remove_handle(multi.get(), curl);
  return result;
}

}  // namespace

std::variant<Response, Failure> post(const Request& request, const Limits& limits, const std::stop_token& stop) {
  initialise_once();
  Easy curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) return Failure{Failure::Stage::Request, "cannot create an HTTP handle"};

  HeaderList headers(nullptr, &curl_slist_free_all);
  for (const auto& [name, value] : request.headers) {
    headers.reset(curl_slist_append(headers.release(), (name + ": " + value).c_str()));
  }
  // curl would add these two by itself; the services expect only ours.
  headers.reset(curl_slist_append(headers.release(), "Accept:"));
  headers.reset(curl_slist_append(headers.release(), "Expect:"));

  Mime form(nullptr, &curl_mime_free);
  if (!request.form.empty()) {
    auto built = build_form(curl.get(), request.form);
    if (auto* message = std::get_if<std::string>(&built)) return Failure{Failure::Stage::Form, *message};
    form = std::move(std::get<Mime>(built));
  }

  Transfer transfer;
  transfer.max_body = limits.max_body;
  char error_text[CURL_ERROR_SIZE] = {};

  curl_easy_setopt(curl.get(), CURLOPT_URL, request.url.c_str());
  if (form) {
    curl_easy_setopt(curl.get(), CURLOPT_MIMEPOST, form.get());
  } else {
    curl_easy_setopt(curl.get(), CURLOPT_POST, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, request.body.data());
    // Without a size curl would measure the body with strlen and cut it at its first zero byte.
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  }
  curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
  // Requests run on several threads, so curl must not use signals for its timeouts.
  curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect.count()));
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, static_cast<long>(limits.total.count()));
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, error_text);
  curl_easy_setopt(curl.get(), CURLOPT_SOCKOPTFUNCTION, keep_socket_from_programs);

  bool cancelled = false;
  const CURLcode code = perform(curl.get(), stop, cancelled);
  long status = 0;
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
  if (code != CURLE_OK) {
    Failure failure;
    // The status stays 0 until a status line has arrived, so any other value means that the answer
    // had begun.
    failure.stage = status != 0 ? Failure::Stage::Body : Failure::Stage::Request;
    failure.status = status;
    // curl knows the refusal in on_body() only as a write error, so the flag is asked first to
    // give the real reason.
    if (transfer.too_large) {
      failure.message = "the response is larger than " + std::to_string(limits.max_body) + " bytes";
    } else if (cancelled) {
      failure.message = "the request was cancelled";
    } else {
      failure.message = error_text[0] != '\0' ? error_text : curl_easy_strerror(code);
    }
    return failure;
  }

  // Any status counts as an answer, a 404 or 500 too, so callers have to check it themselves.
  Response response;
  response.status = status;
  const char* content_type = nullptr;
  curl_easy_getinfo(curl.get(), CURLINFO_CONTENT_TYPE, &content_type);
  // The text belongs to the curl handle, so it is copied before the handle goes; it is null when
  // the answer named no type.
  if (content_type != nullptr) response.content_type = content_type;
  response.body = std::move(transfer.body);
  return response;
}

}  // namespace http
