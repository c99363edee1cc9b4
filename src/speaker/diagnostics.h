// The audio diagnostics: a five-second microphone test that leaves its
// recording in the test recording file, and a speech-service test that sends
// that file, or a generated tone when there is none.
//
// Neither touches AudioState: the microphone test opens a stream of its own
// and can run beside live transcription.
#pragma once

#include <filesystem>
#include <iostream>
#include <ostream>
#include <stop_token>
#include <string>

#include "common/result.h"
#include "host/app_handle.h"
#include "host/page_loads.h"
#include "speaker/input_backend.h"
#include "speaker/speech_client.h"

namespace speaker {

// duration x 16000 samples (truncated) of 0.25 x sin(2π x frequency x i /
// 16000), all in 32-bit float with 2π as 6.2831855f, as a 16 kHz WAV.
Result<std::string> generate_tone_wav_16k(float duration_seconds, float frequency_hz);

// Records the default input of backend for 5 seconds of audio at its rate, or
// until 6 seconds have passed, writes them as a 16 kHz WAV to file (see
// write_test_recording) and returns file's path. Blocks; prints a line per
// chunk and one for the file on out. Errors: those of MicCapture::start,
// "No microphone samples received. Check mic permissions.", "Empty audio
// buffer after resampling", "Failed to write test.wav: {}".
Result<std::string> record_test_audio(InputBackend& backend, const std::filesystem::path& file,
                                      std::ostream& out = std::cout);

// Sends the recording at file (read_test_recording), or a 1 s 440 Hz tone when
// nothing is there, with no language hint; returns the transcript as
// send_to_groq does. A refused file sends nothing.
Result<std::string> send_test_recording(const SpeechService& service, const std::filesystem::path& file,
                                        const std::string& api_key, const std::stop_token& stop);

// The test recording file: "quorel_test.wav" in the data directory.
Result<std::filesystem::path> test_recording_path(host::AppHandle& app);

}  // namespace speaker

namespace speaker::commands {

// record_test_audio on the default microphone, on a blocking worker; the
// worker not finishing gives "Join error: {}". Only the overlay's living page
// records: from any other, host::kPageGone, as the starts of capture answer.
Result<std::string> test_audio_capture(host::AppHandle& app, const host::CallingPage& page, std::stop_token stop);

// send_test_recording to the configured service with GROQ_API_KEY, whose
// absence fails with "GROQ_API_KEY not found. Add it to a .env file in the
// project root.".
Result<std::string> test_groq_api(host::AppHandle& app, std::stop_token stop);

}  // namespace speaker::commands
