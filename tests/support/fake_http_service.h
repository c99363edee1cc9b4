// FakeHttpService: a stand-in for a hosted service on 127.0.0.1.
//
// It listens on an ephemeral port, records every request it receives (a
// multipart form as its parts, in the order they arrived) and
// answers each from a script: status, content type, body, a delay before the
// answer, or a connection dropped half-way through the body. Answers queued
// with answer() are used once each, in order; after that answer_always()'s
// answer (a 500 by default). An answer given with answer_when() goes, once, to
// the first request whose body contains the given text, so that requests sent
// at the same time can be told apart. Each request also records when its
// answer went out, so that a caller can tell the service's own time from its
// own. A test can hold answers until it releases them, to act while a request
// is surely still waiting for its answer, however slow the machine.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace testing_support {

// One part of a multipart/form-data body.
struct RecordedPart {
  std::string name;
  std::string file_name;
  std::string content_type;
  std::string data;

  bool operator==(const RecordedPart&) const = default;
};

struct RecordedRequest {
  std::string method;
  std::string path;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;                // empty for a multipart form
  std::vector<RecordedPart> parts;  // empty unless a multipart form
  std::chrono::steady_clock::time_point received_at;  // once the whole request was read
  // Once the answer's delay was over and it was no longer held, as it went to
  // be written; empty while the answer is still to come.
  std::optional<std::chrono::steady_clock::time_point> answered_at;

  // The value of the named header (case-insensitive), or "".
  std::string header(const std::string& name) const;
};

struct ScriptedAnswer {
  int status = 200;
  std::string body;
  std::string content_type = "application/json";
  std::chrono::milliseconds delay{0};
  bool drop_mid_body = false;
  // Waits after its delay, as if hold_answers() had been called, until the
  // first release_answers() after its request arrived.
  bool held = false;
};

// A 200 answer of the chat service whose first choice holds content.
ScriptedAnswer chat_reply(const std::string& content);

class FakeHttpService {
 public:
  FakeHttpService();
  // Reads and answers up to requests_at_once requests at the same time (by
  // default httplib's count, at least 8); the rest wait to be read.
  explicit FakeHttpService(std::size_t requests_at_once);
  ~FakeHttpService();
  FakeHttpService(const FakeHttpService&) = delete;
  FakeHttpService& operator=(const FakeHttpService&) = delete;

  // "http://127.0.0.1:{port}"
  std::string base_url() const;

  void answer(ScriptedAnswer answer);
  void answer_when(std::string body_contains, ScriptedAnswer answer);
  void answer_always(ScriptedAnswer answer);

  std::vector<RecordedRequest> requests() const;

  // From now on every answer waits after its delay until release_answers();
  // the service's end lets a held answer go at once.
  void hold_answers();
  // Lets every answer waiting now go, and the later ones too unless they are
  // scripted as held or answers are held again.
  void release_answers();

 private:
  ScriptedAnswer next_answer(RecordedRequest request);

  std::unique_ptr<httplib::Server> server_;
  int port_ = 0;
  std::thread listener_;
  mutable std::mutex mutex_;
  // Wakes the answers that wait out a delay or a hold: the service stops, or
  // held answers are released.
  std::condition_variable answers_woken_;
  bool stopping_ = false;
  bool holding_ = false;
  std::uint64_t releases_ = 0;
  std::deque<ScriptedAnswer> queued_;
  std::vector<std::pair<std::string, ScriptedAnswer>> matched_;
  ScriptedAnswer fallback_{500, R"({"message":"no scripted answer"})"};
  std::vector<RecordedRequest> requests_;
};

}  // namespace testing_support
