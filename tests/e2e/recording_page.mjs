// Only the overlay's page may start recording. A test that starts it itself
// opens an overlay for a stored round and lets that page's own start settle
// (it listens, or shows why it cannot), then stops what the page started, so
// that the test's start from the overlay's page is the one that runs.
import { invokeOrThrow, switchToNewOverlay, until } from "./driver.mjs";
import { seedQaLeadCandidate } from "./qa_lead_candidate.mjs";

export const PAGE_GONE = "Not started: the page that asked for it is gone";

// Waits until the overlay's own audio start has ended: it listens, or its
// banner says why it cannot.
export function overlayStartSettled(driver) {
  return until(() => driver.executeScript(
    "return document.querySelector('.ov-status')?.dataset.status === 'live' || document.querySelector('.ov-error') !== null"),
  "the overlay's own start to settle");
}

// The round is stored, so that the only banner the overlay can show is its
// start's own: a round it cannot read shows one too, and that banner could
// come while the start is still half way.
export async function switchToQuietOverlay(driver, sound) {
  const invoke = (command, args) => invokeOrThrow(driver, command, args);
  const { candidate } = await seedQaLeadCandidate(invoke);
  await switchToNewOverlay(driver, await invoke("start_interview_session", { candidateId: candidate.id }));
  await overlayStartSettled(driver);
  for (const stop of ["stop_groq_transcription", "stop_system_audio_capture"]) await invoke(stop);
  await until(() => sound.recordingStreams() === 0, "the overlay's own recording to stop");
}
