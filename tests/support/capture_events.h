// What a system-audio capture run told the page, read from a FakeApp.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "json/json.h"
#include "support/fake_app.h"
#include "support/wav_base64_reading.h"

namespace testing_support {

inline std::vector<std::string> event_names(FakeApp& app) {
  std::vector<std::string> names;
  for (const auto& [name, payload] : app.events()) names.push_back(name);
  return names;
}

// The sample count of each "speech-detected" WAV, checking its rate.
inline std::vector<std::size_t> delivered_lengths(FakeApp& app, std::uint32_t sample_rate) {
  std::vector<std::size_t> lengths;
  for (const auto& [name, payload] : app.events()) {
    if (name != "speech-detected") continue;
    const Result<std::string> text = json::from_text<std::string>(payload);
    EXPECT_TRUE(text) << payload.substr(0, 80);
    if (!text) continue;
    const std::optional<DecodedWav> wav = decode_wav_base64(*text);
    EXPECT_TRUE(wav) << "not a base64 WAV: " << text->substr(0, 80);
    if (!wav) continue;
    EXPECT_EQ(wav->sample_rate, sample_rate);
    lengths.push_back(wav->samples.size());
  }
  return lengths;
}

}  // namespace testing_support
