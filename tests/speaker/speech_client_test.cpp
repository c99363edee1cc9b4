/*
 * Drives the speech client against a fake HTTP service in the same process and checks both what
 * goes out and what comes back. The fixture keeps the fake, the audio, the time limit and the last
 * printed output; its send helper builds the service settings from those fields at each call, so a
 * test scripts the answer and changes the fields before sending. Transcript and error are folded
 * into one string, which lets the reply table compare both alike. The last two tests need no
 * request and check only the computed time limits and the address taken from the environment.
 */
#include "speaker/speech_client.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <future>

#include "speaker/wav.h"
#include "support/captured_output.h"
#include "support/eventually.h"
#include "support/fake_http_service.h"

namespace {

using namespace std::chrono_literals;
using testing_support::FakeHttpService;
using testing_support::RecordedPart;
using testing_support::ScriptedAnswer;

// Half a second of a 440 Hz tone.
std::string tone_wav() {
  std::vector<float> samples(8'000);
  // The step per sample is 2 x pi x 440 / 16000, about 0.1728 radians. The 8000 samples make a
  // file of 16044 bytes, the size the printed lines are compared with.
  for (std::size_t k = 0; k < samples.size(); ++k) samples[k] = 0.5f * std::sin(0.1728f * static_cast<float>(k));
  return *speaker::encode_wav_16k(samples);
}

class SpeechClientTest : public ::testing::Test {
 protected:
  // Built afresh from the fields on each call, so a limit changed in a test body takes effect with
  // the next send.
  speaker::SpeechService service() const {
    speaker::SpeechService service;
    service.base_url = fake.base_url();
    service.total_limit = total_limit;
    return service;
  }

  // The call's transcript, or "error: " and its error; printed lines in printed.
  std::string send(const std::optional<std::string>& language, const std::string& key = "test-key") {
    // The capture has to begin before the call and be read after it, so that printed holds the
    // lines of this one call and nothing from an earlier one.
    testing_support::CapturedOutput captured(stdout);
    Result<std::string> reply = speaker::send_to_groq(service(), wav, key, language, std::stop_token());
    printed = captured.text();
    return reply ? *reply : "error: " + reply.error();
  }

  FakeHttpService fake;
  std::string wav = tone_wav();
  std::chrono::milliseconds total_limit = 30s;
  std::string printed;
};

// Holds the same bytes as the fixture's default wav. A test that replaces wav can no longer
// compare its file part with this one.
const RecordedPart kFilePart{"file", "audio.wav", "audio/wav", tone_wav()};
const RecordedPart kModelPart{"model", "", "", "whisper-large-v3"};
const RecordedPart kFormatPart{"response_format", "", "", "verbose_json"};

TEST_F(SpeechClientTest, SendsOneExactRequest) {
  // The blanks around the text must survive both in the returned transcript and in the printed
  // line.
  fake.answer({200, R"({"text":"  Hello there. ","language":"en","segments":[]})"});
  // Trailing blanks of a header value are not part of it on the wire, so the
  // key shows it is untrimmed by its leading blank.
  EXPECT_EQ(send("ar", " key\twith blanks"), "  Hello there. ");
  const auto requests = fake.requests();
  // Ends the test unless exactly one request came, which also guards the indexing below.
  ASSERT_EQ(requests.size(), 1u);
  const auto& request = requests[0];
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.path, "/openai/v1/audio/transcriptions");
  EXPECT_EQ(request.header("Authorization"), "Bearer  key\twith blanks");
  EXPECT_TRUE(request.header("Content-Type").starts_with("multipart/form-data; boundary=")) << request.header("Content-Type");
  // Comparing whole vectors fixes the order of the parts as well as their content, with the
  // language last, and lets no extra part through.
  EXPECT_EQ(request.parts,
            (std::vector<RecordedPart>{kFilePart, kModelPart, kFormatPart, {"language", "", "", "ar"}}));
  EXPECT_EQ(printed,
            "GROQ: Received audio chunk, 16044 bytes\n"
            "GROQ: Sending request...\n"
            "GROQ: Using language hint 'ar'\n"
            "GROQ: Response status: 200 OK\n"
            "GROQ: Transcript received:   Hello there. \n");
}

// The hint is matched exactly, so a different case or a trailing blank sends no language part. No
// hint at all prints the auto-detect line, while an unsupported hint is dropped without a printed
// word.
TEST_F(SpeechClientTest, SendsALanguageOnlyForExactlyArOrEn) {
  struct Case {
    std::optional<std::string> hint;
    std::vector<RecordedPart> parts;
    std::string line;  // printed about the language, if anything
  };
  const Case cases[] = {
      {"ar", {kFilePart, kModelPart, kFormatPart, {"language", "", "", "ar"}}, "GROQ: Using language hint 'ar'\n"},
      {"en", {kFilePart, kModelPart, kFormatPart, {"language", "", "", "en"}}, "GROQ: Using language hint 'en'\n"},
      {std::nullopt, {kFilePart, kModelPart, kFormatPart}, "GROQ: Omitting language (auto-detect Arabic/English)\n"},
      {"mixed", {kFilePart, kModelPart, kFormatPart}, ""},
      {"AR", {kFilePart, kModelPart, kFormatPart}, ""},
      {"ar ", {kFilePart, kModelPart, kFormatPart}, ""},
  };
  // One standing answer serves the whole loop. The fake keeps its requests across the calls, so
  // request i belongs to case i.
  fake.answer_always({200, R"({"text":"ok"})"});
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const std::string name = c.hint.value_or("(none)");
    EXPECT_EQ(send(c.hint), "ok") << name;
    ASSERT_EQ(fake.requests().size(), i + 1);
    EXPECT_EQ(fake.requests()[i].parts, c.parts) << name;
    EXPECT_EQ(printed,
              "GROQ: Received audio chunk, 16044 bytes\nGROQ: Sending request...\n" + c.line +
                  "GROQ: Response status: 200 OK\nGROQ: Transcript received: ok\n")
        << name;
  }
}

struct SpeechReplyCase {
  const char* name;
  ScriptedAnswer answer;
  std::string expected;  // the transcript, or "error: " and the error
};

// GoogleTest finds this by argument type and shows the case's name in place of a dump of its
// bytes.
void PrintTo(const SpeechReplyCase& c, std::ostream* out) { *out << c.name; }

// The fixture already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class SpeechReplyTest : public SpeechClientTest, public ::testing::WithParamInterface<SpeechReplyCase> {};

TEST_P(SpeechReplyTest, ReadsTheTextOrNamesTheFault) {
  fake.answer(GetParam().answer);
  EXPECT_EQ(send(std::nullopt), GetParam().expected);
}

// Any 2xx status shown here has its text read, 202 included, while other statuses quote the body,
// converted to UTF-8. A body that breaks off gives "Unknown error" after an error status but a
// parse failure after a 200. In the last case the body is 2002 bytes long, so 1001 bytes remaining
// means half of it arrived. The names contain blanks, which GoogleTest does not allow in test
// names, so no name generator is passed.
INSTANTIATE_TEST_SUITE_P(
    Table, SpeechReplyTest,
    ::testing::Values(
        SpeechReplyCase{"empty text", {200, R"({"text":""})"}, ""},
        SpeechReplyCase{"arabic", {200, R"({"text":"\u0645\u0631\u062d\u0628\u0627"})"}, "\u0645\u0631\u062d\u0628\u0627"},
        SpeechReplyCase{"accepted", {202, R"({"text":"late"})"}, "late"},
        SpeechReplyCase{"unauthorized", {401, R"({"error":{"message":"Invalid API Key"}})"},
                  R"(error: Groq API error (401 Unauthorized): {"error":{"message":"Invalid API Key"}})"},
        SpeechReplyCase{"empty error body", {500, "", "text/plain"}, "error: Groq API error (500 Internal Server Error): "},
        SpeechReplyCase{"latin-1 error body", {503, "caf\xe9", "text/plain; charset=iso-8859-1"},
                  "error: Groq API error (503 Service Unavailable): caf\u00e9"},
        SpeechReplyCase{"unreadable error body", {429, std::string(2000, 'x'), "text/plain", 0ms, true},
                  "error: Groq API error (429 Too Many Requests): Unknown error"},
        SpeechReplyCase{"numeric text", {200, R"({"text": 5})"}, "error: No transcription in response"},
        SpeechReplyCase{"null text", {200, R"({"text": null})"}, "error: No transcription in response"},
        SpeechReplyCase{"no text", {200, R"({"segments":[]})"}, "error: No transcription in response"},
        SpeechReplyCase{"an array", {200, R"(["text"])"}, "error: No transcription in response"},
        SpeechReplyCase{"not JSON", {200, "<html>busy</html>", "text/html"},
                  "error: Failed to parse response: expected value at line 1 column 1"},
        SpeechReplyCase{"cut short", {200, std::string(2000, ' ') + "{}", "application/json", 0ms, true},
                  "error: Failed to parse response: transfer closed with 1001 bytes remaining to read"}));

TEST_F(SpeechClientTest, AStalledServiceRunsIntoTheTimeLimit) {
  total_limit = 300ms;
  // Keeps the limit short: 300 ms plus 2 ms, where the default half second of audio would make it
  // 1.3 s.
  wav = *speaker::encode_wav_16k(std::vector<float>(16, 0.0f));  // 1 ms of audio adds 2 ms
  fake.answer(ScriptedAnswer{200, R"({"text":"late"})", "application/json", 10s});
  const std::string reply = send(std::nullopt);
  EXPECT_TRUE(reply.starts_with("error: Failed to send request to Groq: Operation timed out after ")) << reply;
}

TEST_F(SpeechClientTest, AnUnreachableServiceFailsToSend) {
  speaker::SpeechService closed;
  {
    // The fake lives only inside this block, so its address is used after the service behind it
    // has gone.
    FakeHttpService gone;
    closed.base_url = gone.base_url();
  }
  Result<std::string> reply = speaker::send_to_groq(closed, wav, "key", std::nullopt, std::stop_token());
  EXPECT_TRUE(reply.error().starts_with("Failed to send request to Groq: ")) << reply.error();
}

TEST_F(SpeechClientTest, AStopEndsAStalledRequestAtOnce) {
  fake.answer(ScriptedAnswer{200, R"({"text":"late"})", "application/json", 10min});
  std::stop_source stop;
  // The lambda borrows stop and the fixture. The future is declared after stop and its destructor
  // waits for the thread, so neither goes away under a running call.
  auto reply = std::async(std::launch::async, [&] {
    return speaker::send_to_groq(service(), wav, "key", std::nullopt, stop.get_token());
  });
  while (fake.requests().empty()) std::this_thread::sleep_for(5ms);
  // Sent only once the fake has recorded the request, so the stop meets a call that is waiting for
  // its reply and not one that has yet to begin.
  stop.request_stop();
  // The reply is minutes away, and the request's own time limit ends it with
  // another error: only the stop ends it as cancelled.
  ASSERT_EQ(reply.wait_for(testing_support::kPatience), std::future_status::ready);
  EXPECT_EQ(reply.get().error(), "Failed to send request to Groq: the request was cancelled");
}

// The audio's length comes from the file: 192000 samples at 16 kHz are 12 s, so the total is 30 +
// 2 x 12 = 54 s. The service's own limit replaces only the fixed share, giving 100 ms + 24 s, and
// an empty file adds nothing.
TEST(SpeechRequestLimitsTest, GiveThirtySecondsPlusTwiceTheAudio) {
  speaker::SpeechService service;
  EXPECT_EQ(speaker::speech_request_limits(service, "").connect, 10s);
  EXPECT_EQ(speaker::speech_request_limits(service, "").total, 30s);
  const std::string twelve_seconds = *speaker::encode_wav_16k(std::vector<float>(192'000, 0.0f));
  EXPECT_EQ(speaker::speech_request_limits(service, twelve_seconds).total, 54s);
  service.total_limit = 100ms;
  EXPECT_EQ(speaker::speech_request_limits(service, twelve_seconds).total, 24'100ms);
}

TEST(SpeechServiceSettingsTest, TheBaseAddressComesFromTheEnvironment) {
  unsetenv("QUOREL_STT_BASE_URL");
  EXPECT_EQ(speaker::speech_service_from_environment().base_url, "https://api.groq.com");
  // An empty variable counts as unset, whereas a set one is taken as it stands, trailing slash
  // included.
  setenv("QUOREL_STT_BASE_URL", "", 1);
  EXPECT_EQ(speaker::speech_service_from_environment().base_url, "https://api.groq.com");
  setenv("QUOREL_STT_BASE_URL", "http://127.0.0.1:9/", 1);
  EXPECT_EQ(speaker::speech_service_from_environment().base_url, "http://127.0.0.1:9/");
  // The environment belongs to the whole process, so the variable is removed again for the tests
  // that run later.
  unsetenv("QUOREL_STT_BASE_URL");
}

}  // namespace
