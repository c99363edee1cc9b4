// The microphone test's recording, "quorel_test.wav", kept in the
// per-application data directory and sent to the speech service on request.
//
// What is read is sent away, so reading trusts nothing it finds at that path:
// no symbolic link is followed and only a regular file of at most 25 MiB
// beginning with a RIFF/WAVE PCM header is taken. Writing goes to a temporary
// file beside it that is then renamed over it, so no reader ever sees half a
// recording. Plain functions; thread-safe for different paths.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace speaker {

inline constexpr const char* kTestRecordingName = "quorel_test.wav";
inline constexpr std::size_t kMaxTestRecordingBytes = 25u << 20;

// Writes wav to path with mode 0600, replacing any earlier file.
// Error: "Failed to write test.wav: {}" with the system's text.
Result<void> write_test_recording(const std::filesystem::path& path, std::string_view wav);

// The recording's bytes; no value when nothing at all is at path.
// Error: "Failed to read test wav: {}" with the system's text or the reason
// the file was refused.
Result<std::optional<std::string>> read_test_recording(const std::filesystem::path& path);

}  // namespace speaker
