/*
 * Builds the JavaScript that times paints inside the page, with the sample counts passed in as
 * settings. The script branches on the label of the window it runs in: outside the overlay it
 * resumes the round and opens the overlay, while inside it waits for live transcription, times
 * idle frames, then takes utterances and clicks strictly one after another. Each sample awaits
 * first the document change and then the paint after it. Utterance figures leave in a message
 * each, but frame times and click figures travel together in the last one.
 */
#include "overlay_paint_probe.h"

#include <nlohmann/json.hpp>

#include "overlay_probe_script.h"

namespace bench {
namespace {

// Long enough for a slow machine's first bubble after opening a long round.
constexpr int kOverlayTimeoutMs = 30'000;
// Frames timed before the first utterance.
constexpr int kIdleFrames = 30;

// This is only a function body: overlay_probe_script supplies the opening, with settings, ipc,
// waitFor and shown, and the closing. commitWhen has to be called before the report or click that
// causes the change, because its observer sees only later mutations. One utterance is finished
// before the next is asked for, so heardAt belongs to the bubble being timed: heard at 1000,
// committed at 1012 and painted at 1020 gives 12 and 8. For a click, a card going from question A
// to no rationale and then to B resolves only at B; a repeat of A would run into the timeout.
constexpr const char* kOverlayRound = R"JS(
  // The page's time at the end of the first frame painted after this task:
  // animation frame callbacks run at the start of the next rendering update,
  // and a task queued from one runs once that update's paint is done.
  const nextPaint = () =>
    new Promise((resolve) => requestAnimationFrame(() => setTimeout(() => resolve(performance.now()), 0)));

  // The page's time of the first change under root after which changed()
  // holds. A mutation observer runs right after the task that changed the
  // document, so this is the moment of the commit that did it.
  function commitWhen(root, changed, what) {
    return new Promise((resolve, reject) => {
      const observer = new MutationObserver(() => {
        if (!changed()) return;
        const committedAt = performance.now();
        observer.disconnect();
        clearTimeout(timer);
        resolve(committedAt);
      });
      const timer = setTimeout(() => {
        observer.disconnect();
        reject(`no ${what} within ${settings.timeoutMs} ms; the window shows: ${shown()}`);
      }, settings.timeoutMs);
      observer.observe(root, { childList: true, subtree: true, characterData: true });
    });
  }

  async function openRound() {
    const ctx = await ipc.invoke("resume_interview_session", { sessionId: settings.sessionId });
    await ipc.invoke("open_interview_overlay", { ctx });
  }

  async function sayUtterances() {
    const list = await waitFor(() => document.querySelector(".ov-transcript-list ol"), "transcript");
    let heardAt = 0;
    ipc.listen("transcription-result", () => {
      heardAt = performance.now();
    });
    for (let i = 0; i < settings.utterances; ++i) {
      const before = list.childElementCount;
      const committed = commitWhen(list, () => list.childElementCount > before, `bubble for utterance ${i}`);
      report(`speak ${i}`);
      const committedAt = await committed;
      const paintedAt = await nextPaint();
      const text = list.lastElementChild.querySelector(".ov-bubble").textContent;
      const parts = { eventToCommit: committedAt - heardAt, commitToPaint: paintedAt - committedAt };
      report("painted " + JSON.stringify({ text, ...parts }));
    }
  }

  // The question of the suggestion on show, or null.
  const suggestionShown = (card) =>
    card.querySelector(".qc-rationale") ? card.querySelector(".qc-question").textContent : null;

  async function clickSuggestions() {
    const card = await waitFor(() => document.querySelector(".qc-card"), "question card");
    const samples = [];
    for (let i = 0; i < settings.suggestions; ++i) {
      // Enabled once the last request and its cool-down are over.
      const button = await waitFor(() => {
        const found = document.querySelector(".ov-actions .ov-btn--main");
        return found && !found.disabled && found;
      }, "suggest button to be enabled");
      const before = suggestionShown(card);
      const committed = commitWhen(card, () => {
        const now = suggestionShown(card);
        return now !== null && now !== before;
      }, `suggestion ${i}`);
      const clickedAt = performance.now();
      button.click();
      const committedAt = await committed;
      const paintedAt = await nextPaint();
      report(`suggested ${i}`);
      samples.push([paintedAt - clickedAt, committedAt - clickedAt]);
    }
    return samples;
  }

  // The times between the overlay's animation frames while nothing but its
  // own animations changes: the least a paint can wait for.
  async function frameTimes() {
    const times = [];
    let last = performance.now();
    for (let i = 0; i < settings.frames; ++i) {
      await new Promise((resolve) => requestAnimationFrame(resolve));
      const now = performance.now();
      times.push(now - last);
      last = now;
    }
    return times;
  }

  return async () => {
    if (ipc.label !== "overlay") return openRound();
    await waitFor(() => document.querySelector(".ov-status")?.dataset.status === "live", "live transcription");
    const frames = await frameTimes();
    await sayUtterances();
    report("done " + JSON.stringify({ frames, suggestions: await clickSuggestions() }));
  };
)JS";

}  // namespace

// Both counts are totals with any warm-up included, since the page treats all samples alike. With
// suggestions at 0 no click is made, yet the question card must still appear before the timeout or
// the probe fails.
std::string overlay_paint_probe(const OverlayPaintRun& run) {
  // The keys must match the settings names the scripts read, as a missing one raises no error by
  // itself: without utterances the loop ends at once, and without timeoutMs the deadline in
  // waitFor is NaN and never passes.
  const nlohmann::json settings = {{"sessionId", run.session_id},
                                   {"utterances", run.utterances},
                                   {"suggestions", run.suggestions},
                                   {"frames", kIdleFrames},
                                   {"timeoutMs", kOverlayTimeoutMs}};
  return overlay_probe_script(kOverlayRound, settings);
}

}  // namespace bench
