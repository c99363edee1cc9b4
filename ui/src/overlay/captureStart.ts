// Starting audio for a round. System-audio capture and transcription share
// the core's one audio slot, so transcription usually finds the slot taken by
// the capture started a moment before: the page then stops that capture and
// starts transcription again, which runs on the microphone.
import { errorText, invoke } from "../bridge";

export interface CaptureStartHooks {
  log: (text: string) => Promise<void>;
  showError: (text: string | null) => void;
  /** Called once transcription runs; on a failure the banner shows why and this is not called. */
  onListening: () => void;
  /** Called instead of the banner when the round's report is already being written. */
  onRoundEnding: () => void;
}

/**
 * What the core answers a start with once the round's end has begun: this page
 * loaded again while the report that an earlier page asked for is written.
 */
export const ROUND_ENDING = "Not started: the interview is ending";

function alreadyRunning(reason: unknown): boolean {
  return errorText(reason).toLowerCase().includes("already running");
}

export async function startCapture({ log, showError, onListening, onRoundEnding }: CaptureStartHooks): Promise<void> {
  showError(null);
  try {
    await log("UI: Starting audio capture...");
    try {
      await invoke("start_system_audio_capture");
    } catch (reason) {
      if (!alreadyRunning(reason)) throw reason;
    }
    await log("UI: Starting Groq transcription...");
    try {
      await invoke("start_groq_transcription");
    } catch (reason) {
      if (!alreadyRunning(reason)) throw reason;
      await invoke("stop_system_audio_capture").catch(() => {});
      await invoke("start_groq_transcription");
    }
    onListening();
  } catch (reason) {
    const text = errorText(reason);
    if (text === ROUND_ENDING) onRoundEnding();
    else showError(text);
  }
}
