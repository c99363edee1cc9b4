/*
 * Pins the JSON form of VadConfig in both directions. The defaults are written out and compared
 * with a fixed text; then a table of inputs is read, and each outcome, record or error, becomes
 * one string that is compared with what the case expects. Reading is strict about missing and
 * duplicate keys, types and array length, and lenient about key order, unknown keys and integers
 * given for floats.
 */
#include <gtest/gtest.h>

#include <string>

#include "json/json.h"
#include "speaker/vad_config.h"

namespace {

using speaker::commands::VadConfig;

// Key order and number form are part of the check: each float appears as the shortest text that
// reads back to the same f32, so 0.012 and not the longer digits of its value widened to double.
constexpr const char* kDefaultsText =
    R"({"enabled":true,"hop_size":1024,"sensitivity_rms":0.012,"peak_threshold":0.035,"silence_chunks":45,)"
    R"("min_speech_chunks":7,"pre_speech_chunks":12,"noise_gate_threshold":0.003,"max_recording_duration_secs":180})";

TEST(VadConfigJsonTest, WritesTheNineKeysInOrderWithShortestFloats) {
  EXPECT_EQ(json::to_text(VadConfig{}), kDefaultsText);
}

struct VadConfigCase {
  const char* text;
  const char* expected;  // the record written back, or the start of the error text
};

TEST(VadConfigJsonTest, ReadsAllNineKeysOrTheArrayFormAndRefusesAnythingLess) {
  // The array form is positional, one value for each key in the order written, and eight or ten
  // values fail with different errors. Number rules run one way: 5 is taken for a float and
  // written back as 5.0, but 1024.0 is refused for a whole number, and -1 fails as a bad value
  // rather than a bad type.
  const VadConfigCase cases[] = {
      {kDefaultsText, kDefaultsText},
      // Any key order; unknown keys ignored; integers accepted for the floats.
      {R"({"max_recording_duration_secs":60,"noise_gate_threshold":0,"pre_speech_chunks":0,"min_speech_chunks":1,)"
       R"("silence_chunks":3,"peak_threshold":1,"sensitivity_rms":5,"hop_size":1,"enabled":false,"extra":[1]})",
       R"({"enabled":false,"hop_size":1,"sensitivity_rms":5.0,"peak_threshold":1.0,"silence_chunks":3,)"
       R"("min_speech_chunks":1,"pre_speech_chunks":0,"noise_gate_threshold":0.0,"max_recording_duration_secs":60})"},
      {R"([false,2048,0.02,0.05,30,5,8,0.001,600])",
       R"({"enabled":false,"hop_size":2048,"sensitivity_rms":0.02,"peak_threshold":0.05,"silence_chunks":30,)"
       R"("min_speech_chunks":5,"pre_speech_chunks":8,"noise_gate_threshold":0.001,"max_recording_duration_secs":600})"},
      {R"({"enabled":true,"hop_size":1024,"sensitivity_rms":0.012,"peak_threshold":0.035,"silence_chunks":45,)"
       R"("min_speech_chunks":7,"pre_speech_chunks":12,"noise_gate_threshold":0.003})",
       "missing field `max_recording_duration_secs`"},
      {R"({"enabled":true,"enabled":false,"hop_size":1024,"sensitivity_rms":0.012,"peak_threshold":0.035,)"
       R"("silence_chunks":45,"min_speech_chunks":7,"pre_speech_chunks":12,"noise_gate_threshold":0.003,)"
       R"("max_recording_duration_secs":180})",
       "duplicate field `enabled`"},
      {R"({"enabled":1,"hop_size":1024,"sensitivity_rms":0.012,"peak_threshold":0.035,"silence_chunks":45,)"
       R"("min_speech_chunks":7,"pre_speech_chunks":12,"noise_gate_threshold":0.003,"max_recording_duration_secs":180})",
       "invalid type: integer `1`, expected a boolean"},
      {R"({"enabled":true,"hop_size":-1,"sensitivity_rms":0.012,"peak_threshold":0.035,"silence_chunks":45,)"
       R"("min_speech_chunks":7,"pre_speech_chunks":12,"noise_gate_threshold":0.003,"max_recording_duration_secs":180})",
       "invalid value: integer `-1`, expected u64"},
      {R"({"enabled":true,"hop_size":1024.0,"sensitivity_rms":0.012,"peak_threshold":0.035,"silence_chunks":45,)"
       R"("min_speech_chunks":7,"pre_speech_chunks":12,"noise_gate_threshold":0.003,"max_recording_duration_secs":180})",
       "invalid type: floating point `1024.0`, expected u64"},
      {R"({"enabled":true,"hop_size":1024,"sensitivity_rms":"0.012","peak_threshold":0.035,"silence_chunks":45,)"
       R"("min_speech_chunks":7,"pre_speech_chunks":12,"noise_gate_threshold":0.003,"max_recording_duration_secs":180})",
       "invalid type: string \"0.012\", expected f32"},
      {R"({"enabled":true,"hop_size":1024,"sensitivity_rms":null,"peak_threshold":0.035,"silence_chunks":45,)"
       R"("min_speech_chunks":7,"pre_speech_chunks":12,"noise_gate_threshold":0.003,"max_recording_duration_secs":180})",
       "invalid type: null, expected f32"},
      {R"([true,1024,0.012,0.035,45,7,12,0.003])", "invalid length 8, expected struct VadConfig with 9 elements"},
      {R"([true,1024,0.012,0.035,45,7,12,0.003,180,1])", "invalid length 10, expected fewer elements in array"},
  };
  for (const VadConfigCase& c : cases) {
    const Result<VadConfig> read = json::from_text<VadConfig>(c.text);
    // Writing the record back lets one string comparison cover all nine fields, and an input
    // wrongly accepted or refused shows up as a mismatch.
    const std::string got = read ? json::to_text(*read) : read.error();
    // Only the start is compared, so an error may carry more text behind the expected part. If got
    // is shorter, substr returns it whole and the comparison fails.
    EXPECT_EQ(got.substr(0, std::string(c.expected).size()), c.expected) << c.text << "\n gave: " << got;
  }
}

}  // namespace
