// bench_overlay_round: the real application with an unfinished round open in
// its overlay, against fakes of the speech and chat services that answer
// after a known latency, with a scripted microphone (and scripted system
// audio, which the overlay starts first). It says utterances into the
// microphone and clicks the suggestion button, as overlay_paint_probe asks,
// and reports what it measured as one line on the report pipe. Started by
// bench_speech_latency and bench_suggestion (overlay_paint_run.h), on a file
// they wrote:
//
//   bench_overlay_round --report-fd=N --session=N --utterances=N
//                       [--suggestions=N] [--service-ms=N]
//
// The line is "overlay-paint" and a JSON object: "speech", per utterance,
// [end of speech to its bubble's paint, end of speech to the speech service
// having read the request, the service's own time, the service's answer to
// the paint, the event's arrival in the page to the commit, the commit to the
// paint]; "suggestions", per click, [click to paint, click to commit, the
// chat service's own time for its request, the service's answer to the
// paint]; "frames", the times between the overlay's animation frames
// before the first utterance; and "service_ms", the latency the fakes were
// given. Or "error" and a text. A service's own time runs from its having read
// the whole request to its answer going out once its delay is over: the
// scripted latency and whatever the machine adds to the fake's wait. The end
// of speech is the moment its last chunk went into the microphone; the
// paint's moment is when the page's message saying so reached the shell, so
// the figures include that message's way.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "long_round.h"
#include "number_argument.h"
#include "overlay_paint_probe.h"
#include "overlay_stand_ins.h"
#include "shell/gtk_app.h"
#include "speech_chunks.h"
#include "startup_children.h"
#include "support/fake_http_service.h"
#include "support/scripted_input.h"

namespace {

using Clock = std::chrono::steady_clock;

// The quiet before each utterance, in which the last one's work settles.
constexpr auto kQuietBeforeSpeech = std::chrono::milliseconds(500);
// Answers queued for the chat service, more than a run asks for.
constexpr int kChatAnswers = 100;

struct OverlayRoundArguments {
  int report_fd = -1;
  int session = 0;
  int utterances = 0;
  int suggestions = 0;
  int service_ms = 300;
};

std::optional<OverlayRoundArguments> parse_overlay_round_arguments(int argc, char** argv) {
  OverlayRoundArguments parsed;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (!bench::read_number(argument, "--report-fd=", parsed.report_fd) &&
        !bench::read_number(argument, "--session=", parsed.session) &&
        !bench::read_number(argument, "--utterances=", parsed.utterances) &&
        !bench::read_number(argument, "--suggestions=", parsed.suggestions) &&
        !bench::read_number(argument, "--service-ms=", parsed.service_ms)) {
      return std::nullopt;
    }
  }
  if (parsed.report_fd < 0 || parsed.session <= 0 || parsed.utterances <= 0) return std::nullopt;
  return parsed;
}

double span_ms(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

std::string utterance_text(std::size_t index) {
  return "Utterance " + std::to_string(index) + ": the candidate explained the design of the storage layer.";
}

// The question of the chat service's nth answer: ten different words of the
// round's vocabulary in a fixed pseudo-random order. No two of the first
// kChatAnswers are alike by more than 0.51, nor like a logged question, so
// none is refused as a repeat (0.7 or more) and each differs from the
// suggestion on show.
std::string nth_suggested_question(int n) {
  std::vector<std::string_view> words = {
      "ledger", "shard", "backfill", "quorum", "replica", "cache", "eviction", "tenant",
      "billing", "invoice", "refund", "webhook", "retry", "idempotent", "schema", "migration",
      "rollout", "canary", "latency", "budget", "queue", "consumer", "partition", "snapshot",
      "failover", "region", "audit", "token", "rotation", "throttle", "batch", "cursor"};
  constexpr std::uint64_t kModulus = std::uint64_t{1} << 31;
  std::uint64_t state = static_cast<std::uint64_t>(n + 1) * 2654435761u % kModulus;
  std::string question;
  for (std::size_t word = 0; word < 10; ++word) {
    state = (state * 1103515245u + 12345u) % kModulus;
    std::swap(words[word], words[word + (state >> 16) % (words.size() - word)]);
    if (!question.empty()) question += ' ';
    question += words[word];
  }
  question[0] = static_cast<char>(question[0] - 'a' + 'A');
  return question + "?";
}

// Says utterances into the microphone on a thread of its own, one for each
// speak(), each after a quiet; keeps when each one's last chunk went in.
class ScriptedSpeaker {
 public:
  explicit ScriptedSpeaker(testing_support::ScriptedInput& microphone) : microphone_(microphone) {}

  void speak() {
    {
      std::lock_guard lock(mutex_);
      ++asked_;
    }
    wake_.notify_one();
  }

  // The ends of the utterances said so far, or an error when the microphone
  // was not open for one.
  Result<std::vector<Clock::time_point>> ends() {
    std::lock_guard lock(mutex_);
    if (!all_taken_) return error("the microphone was not open for an utterance");
    return ends_;
  }

 private:
  void run(const std::stop_token& stop) {
    std::unique_lock lock(mutex_);
    while (wake_.wait(lock, stop, [this] { return ends_.size() < asked_; })) {
      lock.unlock();
      std::this_thread::sleep_for(kQuietBeforeSpeech);
      bool taken = true;
      for (const std::vector<float>& chunk : chunks_) taken = microphone_.deliver(chunk) && taken;
      const Clock::time_point end = Clock::now();
      lock.lock();
      ends_.push_back(end);
      all_taken_ = all_taken_ && taken;
    }
  }

  testing_support::ScriptedInput& microphone_;
  const std::vector<std::vector<float>> chunks_ = bench::twelve_second_utterance();
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::size_t asked_ = 0;
  std::vector<Clock::time_point> ends_;
  bool all_taken_ = true;
  std::jthread worker_{[this](const std::stop_token& stop) { run(stop); }};  // last: it uses the members above
};

// The child's side of the probe's messages, on the main thread.
class OverlayRound {
 public:
  OverlayRound(const OverlayRoundArguments& arguments, ScriptedSpeaker& speaker,
               testing_support::FakeHttpService& speech, testing_support::FakeHttpService& chat)
      : arguments_(arguments), speaker_(speaker), speech_(speech), chat_(chat) {}

  void on_message(shell::GtkApp& shell, const std::string& message) {
    if (message.starts_with("speak ")) {
      speaker_.speak();
    } else if (message.starts_with("suggested ")) {
      suggested_.push_back(Clock::now());
    } else if (message.starts_with("painted ")) {
      painted_.push_back({Clock::now(), nlohmann::json::parse(message.substr(8), nullptr, false)});
    } else if (message.starts_with("done ")) {
      finish(shell, report(nlohmann::json::parse(message.substr(5), nullptr, false)));
    } else {
      finish(shell, message);
    }
  }

 private:
  struct Painted {
    Clock::time_point at;
    nlohmann::json page;
  };

  void finish(shell::GtkApp& shell, const std::string& line) {
    bench::write_report(arguments_.report_fd, line);
    shell.exit(0);
  }

  std::string report(const nlohmann::json& done) {
    const Result<std::vector<Clock::time_point>> ends = speaker_.ends();
    if (!ends) return "error " + ends.error();
    const std::vector<testing_support::RecordedRequest> requests = speech_.requests();
    const auto count = static_cast<std::size_t>(arguments_.utterances);
    if (ends->size() != count || painted_.size() != count || requests.size() != count) {
      return "error " + std::to_string(count) + " utterances, but " + std::to_string(ends->size()) + " said, " +
             std::to_string(requests.size()) + " sent and " + std::to_string(painted_.size()) + " painted";
    }
    nlohmann::json speech = nlohmann::json::array();
    for (std::size_t i = 0; i < count; ++i) {
      const nlohmann::json& page = painted_[i].page;
      if (!page.is_object() || !page.contains("text") || page["text"] != utterance_text(i)) {
        return "error utterance " + std::to_string(i) + " was painted as " + page.dump();
      }
      if (!requests[i].answered_at) {
        return "error the speech service has no answer time for utterance " + std::to_string(i);
      }
      const Clock::time_point end = (*ends)[i];
      const Clock::time_point read = requests[i].received_at;
      const Clock::time_point answered = *requests[i].answered_at;
      speech.push_back({span_ms(painted_[i].at - end), span_ms(read - end), span_ms(answered - read),
                        span_ms(painted_[i].at - answered), page["eventToCommit"], page["commitToPaint"]});
    }
    if (!done.is_object() || !done.contains("frames") || !done.contains("suggestions") ||
        !done["suggestions"].is_array()) {
      return "error the page's last message: " + done.dump();
    }
    // Each click asks the chat service once, so its request is the one read
    // in the same place.
    const std::vector<testing_support::RecordedRequest> asked = chat_.requests();
    nlohmann::json suggestions = done["suggestions"];
    if (suggestions.size() != suggested_.size() || suggestions.size() != asked.size()) {
      return "error " + std::to_string(suggestions.size()) + " suggestions, but " + std::to_string(suggested_.size()) +
             " reported painted and " + std::to_string(asked.size()) + " asked of the chat service";
    }
    for (std::size_t i = 0; i < asked.size(); ++i) {
      if (!asked[i].answered_at) return "error the chat service has no answer time for suggestion " + std::to_string(i);
      suggestions[i].push_back(span_ms(*asked[i].answered_at - asked[i].received_at));
      suggestions[i].push_back(span_ms(suggested_[i] - *asked[i].answered_at));
    }
    return "overlay-paint " + nlohmann::json{{"speech", speech},
                                             {"suggestions", suggestions},
                                             {"frames", done["frames"]},
                                             {"service_ms", arguments_.service_ms}}
                                  .dump();
  }

  const OverlayRoundArguments& arguments_;
  ScriptedSpeaker& speaker_;
  testing_support::FakeHttpService& speech_;
  testing_support::FakeHttpService& chat_;
  std::vector<Painted> painted_;
  std::vector<Clock::time_point> suggested_;  // when each click's paint was reported
};

}  // namespace

int main(int argc, char** argv) {
  const std::optional<OverlayRoundArguments> arguments = parse_overlay_round_arguments(argc, argv);
  if (!arguments) {
    std::fprintf(stderr,
                 "usage: %s --report-fd=N --session=N --utterances=N [--suggestions=N] [--service-ms=N]\n", argv[0]);
    return 2;
  }
  const auto service = std::chrono::milliseconds(arguments->service_ms);

  testing_support::FakeHttpService speech;
  for (int i = 0; i < arguments->utterances; ++i) {
    speech.answer({200, nlohmann::json{{"text", utterance_text(static_cast<std::size_t>(i))}}.dump(),
                   "application/json", service});
  }
  testing_support::FakeHttpService chat;
  for (int i = 0; i < kChatAnswers; ++i) {
    testing_support::ScriptedAnswer answer =
        testing_support::chat_reply(bench::long_round_suggestion(nth_suggested_question(i)));
    answer.delay = service;
    chat.answer(answer);
  }
  bench::use_fake_services(speech, chat);
  const bench::ScriptedDevices devices;
  ScriptedSpeaker speaker(*devices.microphone);
  OverlayRound round(*arguments, speaker, speech, chat);

  const bench::OverlayPaintRun run{.session_id = arguments->session,
                                   .utterances = arguments->utterances,
                                   .suggestions = arguments->suggestions};
  return bench::run_application_child(
      argv[0], bench::overlay_paint_probe(run),
      [&round](shell::GtkApp& shell, const std::string&, const std::string& message) {
        round.on_message(shell, message);
      },
      [&devices](shell::GtkApp& shell) { devices.stand_in(shell); });
}
