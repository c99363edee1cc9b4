#include "support/fake_http_service.h"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

namespace testing_support {
namespace {

// httplib listens with a backlog of 5: on a busy machine a burst of calls
// beyond it (a test's sixteen held calls at once) finds connections reset.
// The listening socket bound to port takes the system's largest backlog.
void widen_listen_backlog(int port) {
  for (int descriptor = 3; descriptor < 1024; ++descriptor) {
    int listening = 0;
    socklen_t size = sizeof listening;
    if (::getsockopt(descriptor, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || listening == 0) continue;
    sockaddr_in address{};
    socklen_t address_size = sizeof address;
    if (::getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &address_size) != 0) continue;
    if (address.sin_family != AF_INET || ntohs(address.sin_port) != port) continue;
    ::listen(descriptor, SOMAXCONN);
    return;
  }
}

}  // namespace

std::string RecordedRequest::header(const std::string& name) const {
  const auto same = [](const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return std::tolower(x) == std::tolower(y); });
  };
  for (const auto& [key, value] : headers) {
    if (same(key, name)) return value;
  }
  return "";
}

ScriptedAnswer chat_reply(const std::string& content) {
  const nlohmann::json body = {{"choices", {{{"message", {{"role", "assistant"}, {"content", content}}}}}}};
  return ScriptedAnswer{200, body.dump()};
}

FakeHttpService::FakeHttpService() : FakeHttpService(CPPHTTPLIB_THREAD_POOL_COUNT) {}

FakeHttpService::FakeHttpService(std::size_t requests_at_once) : server_(std::make_unique<httplib::Server>()) {
  server_->new_task_queue = [requests_at_once] { return new httplib::ThreadPool(requests_at_once); };
  // A content reader sees a form's parts one by one as they arrive, so their
  // order is recorded as sent (the parsed form of httplib is a map by name).
  server_->Post(".*", [this](const httplib::Request& request, httplib::Response& response,
                             const httplib::ContentReader& content_reader) {
    RecordedRequest recorded{request.method, request.path, {}, {}, {}, {}, {}};
    for (const auto& [name, value] : request.headers) recorded.headers.emplace_back(name, value);
    if (request.is_multipart_form_data()) {
      content_reader(
          [&](const httplib::MultipartFormData& part) {
            recorded.parts.push_back({part.name, part.filename, part.content_type, {}});
            return true;
          },
          [&](const char* data, std::size_t length) {
            recorded.parts.back().data.append(data, length);
            return true;
          });
    } else {
      content_reader([&](const char* data, std::size_t length) {
        recorded.body.append(data, length);
        return true;
      });
    }
    const ScriptedAnswer answer = next_answer(std::move(recorded));
    response.status = answer.status;
    if (!answer.drop_mid_body) {
      response.set_content(answer.body, answer.content_type.c_str());
      return;
    }
    // Promise the whole body, send half of it, then give up on the connection.
    auto body = std::make_shared<std::string>(answer.body);
    response.set_content_provider(body->size(), answer.content_type.c_str(),
                                  [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                    if (offset > 0) return false;
                                    sink.write(body->data(), body->size() / 2);
                                    return true;
                                  });
  });
  port_ = server_->bind_to_any_port("127.0.0.1");
  widen_listen_backlog(port_);
  listener_ = std::thread([this] { server_->listen_after_bind(); });
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeHttpService::~FakeHttpService() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  answers_woken_.notify_all();
  server_->stop();
  listener_.join();
}

std::string FakeHttpService::base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }

void FakeHttpService::answer(ScriptedAnswer answer) {
  std::lock_guard lock(mutex_);
  queued_.push_back(std::move(answer));
}

void FakeHttpService::answer_when(std::string body_contains, ScriptedAnswer answer) {
  std::lock_guard lock(mutex_);
  matched_.emplace_back(std::move(body_contains), std::move(answer));
}

void FakeHttpService::answer_always(ScriptedAnswer answer) {
  std::lock_guard lock(mutex_);
  fallback_ = std::move(answer);
}

std::vector<RecordedRequest> FakeHttpService::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void FakeHttpService::hold_answers() {
  std::lock_guard lock(mutex_);
  holding_ = true;
}

void FakeHttpService::release_answers() {
  {
    std::lock_guard lock(mutex_);
    holding_ = false;
    ++releases_;
  }
  answers_woken_.notify_all();
}

ScriptedAnswer FakeHttpService::next_answer(RecordedRequest request) {
  request.received_at = std::chrono::steady_clock::now();
  std::unique_lock lock(mutex_);
  const auto matching = std::find_if(matched_.begin(), matched_.end(), [&](const auto& entry) {
    return request.body.find(entry.first) != std::string::npos;
  });
  requests_.push_back(std::move(request));
  const std::size_t recorded = requests_.size() - 1;
  // A test that saw the request may release it while its delay still runs;
  // counting releases from its arrival keeps that release from being missed.
  const std::uint64_t releases_on_arrival = releases_;
  ScriptedAnswer answer = fallback_;
  if (matching != matched_.end()) {
    answer = std::move(matching->second);
    matched_.erase(matching);
  } else if (!queued_.empty()) {
    answer = std::move(queued_.front());
    queued_.pop_front();
  }
  // A stalled or held answer ends early when the service shuts down.
  answers_woken_.wait_for(lock, answer.delay, [this] { return stopping_; });
  answers_woken_.wait(lock, [&] {
    return stopping_ || releases_ != releases_on_arrival || !(holding_ || answer.held);
  });
  requests_[recorded].answered_at = std::chrono::steady_clock::now();
  return answer;
}

}  // namespace testing_support
