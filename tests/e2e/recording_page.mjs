// Only the overlay's page may start recording. A test that starts it itself
// opens an overlay for a round and lets that page's own start settle (it
// listens, or shows why it cannot), then stops what the page started, so
// that the test's start from the overlay's page is the one that runs.
import { interviewContext } from "./interview_context.mjs";
import { invokeFromPage, switchToNewOverlay, until } from "./driver.mjs";

export const PAGE_GONE = "Not started: the page that asked for it is gone";

export async function switchToQuietOverlay(driver, sound) {
  await switchToNewOverlay(driver, interviewContext());
  await until(() => driver.executeScript(
    "return document.querySelector('.ov-status')?.dataset.status === 'live' || document.querySelector('.ov-error') !== null"),
  "the overlay's own start to settle");
  for (const stop of ["stop_groq_transcription", "stop_system_audio_capture"]) {
    const stopped = await invokeFromPage(driver, stop);
    if (!stopped.ok) throw new Error(`${stop}: ${stopped.error}`);
  }
  await until(() => sound.recordingStreams() === 0, "the overlay's own recording to stop");
}
