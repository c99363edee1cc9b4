/*
 * Opens the microphone, then takes one utterance at a time through collecting, WAV encoding, the
 * speech request, the filter and delivery, all on the calling thread. Skipped, muted and filtered
 * utterances lead back to collecting. A stop ends the loop with success, whereas a failed step
 * ends it with that step's error text.
 */
#include "speaker/live_transcription.h"

#include "json/json.h"
#include "speaker/mic_capture.h"
#include "speaker/transcript_filter.h"
#include "speaker/wav.h"
#include "text/log_line.h"
#include "text/text.h"

namespace speaker {

Result<void> run_live_transcription(const LiveTranscription& run, std::ostream& out) {
  Result<MicCapture> mic = MicCapture::start(run.microphone, out);
  if (!mic) return error(mic.error());
  out << "AUDIO: Capture initialized on device: " << mic->device_name() << " (" << mic->sample_rate() << " Hz)"
      << std::endl;

  while (!run.stop.requested()) {
    Collection collected =
        collect_speech_utterance_blocking(*mic, run.stop.flag(), run.muted, run.receive_timeout, out);
    if (collected.end == Collection::End::stopped) break;
    // failure() can return nothing by its type, so the message then ends after the colon.
    if (collected.end == Collection::End::failed) return error("Mic stream failed: " + mic->failure().value_or(""));
    if (collected.end == Collection::End::skipped) {
      out << "AUDIO: Silence detected, skipping chunk" << std::endl;
      continue;
    }
    // Muting can come while the utterance is being collected, and this check keeps such audio from
    // being sent. A mute set after it no longer holds the request back.
    if (run.muted.load(std::memory_order_acquire)) {
      out << "AUDIO: Muted — skipping Groq send" << std::endl;
      continue;
    }
    // Spares the encoding and the request when the stop came just after collecting ended.
    if (run.stop.requested()) break;

    Result<std::string> wav = samples_to_wav_16k(collected.samples, mic->sample_rate());
    if (!wav) return error(wav.error());
    out << "GROQ: Received audio chunk, " << wav->size() << " bytes" << std::endl;
    Result<std::string> transcript = run.transcribe(*wav, run.language_hint(), run.stop.token());
    // Checked before the result: a stop aborts the request, and a transcript
    // that made it back anyway must not reach the next interview.
    if (run.stop.requested()) {
      if (transcript) out << "TRANSCRIPTION: Dropped transcript of a stopped run" << std::endl;
      break;
    }
    if (!transcript) return error(transcript.error());

    const std::string trimmed(text::trim(*transcript));
    out << "GROQ: Transcript received: " << text::log_line(trimmed) << std::endl;
    if (is_hallucinated_transcript(trimmed)) {
      out << "GROQ: Ignoring hallucinated/empty transcript: " << text::log_line(json::to_text(trimmed)) << std::endl;
      continue;
    }
    run.deliver(trimmed);
  }
  return {};
}

}  // namespace speaker
