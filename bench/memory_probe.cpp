/*
 * Builds the JavaScript that tours the application's pages, by putting a tour's ids and time
 * limits into a fixed script text as JSON. The script branches on its window's label: in the
 * overlay it waits for a filled title and reports one moment, elsewhere it walks the views and
 * asks for the overlay last. At each pause it stores the promise's resolver before it reports, so
 * a resume that comes straight back finds something to call. A text thrown on the way ends the
 * walk.
 */
#include "memory_probe.h"

#include <nlohmann/json.hpp>

#include "startup_children.h"

namespace bench {
namespace {

// Long enough for a slow machine, short enough that a page stuck elsewhere
// (profile set-up, an error line) says so soon.
constexpr int kMemoryViewTimeoutMs = 30'000;
// A view whose document keeps changing (a clock) counts as shown after this.
constexpr int kMemoryQuietAtMostMs = 3'000;

// __SETTINGS__ is replaced by the tour's JSON.
constexpr const char* kMemoryWalk = R"JS(async () => {
  const settings = __SETTINGS__;
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const painted = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  const shownText = () => (document.body ? document.body.innerText.replace(/\s+/g, " ").slice(0, 300) : "");

  // Resolves once the document has not changed for quietMs (or quietAtMostMs have passed).
  function quiet() {
    return new Promise((resolve) => {
      const observer = new MutationObserver(() => {
        clearTimeout(timer);
        timer = setTimeout(done, settings.quietMs);
      });
      const limit = setTimeout(done, settings.quietAtMostMs);
      let timer = setTimeout(done, settings.quietMs);
      function done() {
        observer.disconnect();
        clearTimeout(timer);
        clearTimeout(limit);
        resolve();
      }
      observer.observe(document.body, { subtree: true, childList: true, attributes: true, characterData: true });
    });
  }

  // Waits for selector, then for the document to settle and a frame to be painted.
  async function shown(view, selector) {
    const deadline = performance.now() + settings.timeoutMs;
    while (!document.querySelector(selector)) {
      if (performance.now() > deadline) throw `the ${view} was not shown within ${settings.timeoutMs} ms; the window shows: ${shownText()}`;
      await sleep(20);
    }
    await quiet();
    const failure = document.querySelector(".quorel-error-line, .quorel-report-error");
    if (failure) throw `the ${view} shows an error: ${failure.textContent}`;
    await painted();
  }

  function click(view, selector, text = "") {
    const button = [...document.querySelectorAll(selector)].find((one) => one.textContent.includes(text));
    if (!button) throw `no button to open the ${view}; the window shows: ${shownText()}`;
    button.click();
  }

  if (window.__QUOREL_IPC__.label === "overlay") {
    await shown("overlay", "#overlay-title:not(:empty)");
    report("moment overlay");
    return;
  }

  let resumeWalk = null;
  Object.defineProperty(window, "__QUOREL_MEMORY_PROBE__", {
    value: Object.freeze({ resume: () => resumeWalk && resumeWalk() }),
  });
  const measured = (moment) => new Promise((resolve) => {
    resumeWalk = resolve;
    report("moment " + moment);
  });

  const role = `#/roles/${settings.roleId}`;
  const candidate = `${role}/candidates/${settings.candidateId}`;
  const walk = [
    ["new role form", () => click("new role form", ".quorel-dashboard .quorel-primary-btn"), '[data-view="form"]'],
    ["role view", () => (window.location.hash = role), '[data-view="detail"] .quorel-candidate-card, [data-view="detail"] .quorel-pipeline-card'],
    ["comparison", () => click("comparison", '[data-view="detail"] button', "Compare"), '[data-view="compare"]'],
    ["add candidate form", () => click("add candidate form", ".quorel-role-action-bar .quorel-primary-btn"), '[data-view="add-candidate"]'],
    ["candidate profile", () => (window.location.hash = `${candidate}/profile`), 'div[data-view="profile"]'],
    ["report", () => (window.location.hash = `${candidate}/sessions/${settings.reportSessionId}/report`), '[data-view="report"] .quorel-report-back'],
    ["dashboard", () => (window.location.hash = "#/dashboard"), ".quorel-dashboard .quorel-role-card"],
  ];

  await shown("dashboard", ".quorel-dashboard .quorel-role-card");
  await measured("start");
  for (const [view, open, selector] of walk) {
    open();
    await shown(view, selector);
  }
  await measured("views");
  await window.__QUOREL_IPC__.invoke("open_interview_overlay", { ctx: settings.overlayContext });
})JS";

void replace_settings(std::string& text, const std::string& settings) {
  const std::string placeholder = "__SETTINGS__";
  // The placeholder must be in the text: find would otherwise give npos, and replace throws
  // std::out_of_range for a start past the end. Only the first occurrence is replaced, which is
  // enough because the walk holds it once.
  text.replace(text.find(placeholder), placeholder.size(), settings);
}

// The context a started round hands to the overlay.
nlohmann::json overlay_context(const MemoryTour& tour) {
  // Each inner pair starts with a string, which makes nlohmann::json read the braces as an object;
  // a pair with another kind of key would turn the whole list into an array. The default tour
  // gives session_id 3, candidate_name "Candidate 1" and role_title "Role 2".
  return {{"session_id", tour.running_session_id},
          {"candidate_id", tour.candidate_id},
          {"candidate_name", "Candidate " + std::to_string(tour.candidate_id)},
          {"role_id", tour.role_id},
          {"role_title", "Role " + std::to_string(tour.role_id)},
          {"role_seniority", "senior"},
          {"questions", nlohmann::json::array()},
          {"resume_analysis_json", ""},
          {"resume_text", ""},
          {"primary_language", "en"},
          {"preferred_language", "mixed"},
          {"interview_language", "en"},
          {"suggestion_language", "en"},
          {"interviewer_type", "admin"},
          {"question_mode", "admin"},
          {"interviewer_name", "Bench Administrator"},
          {"session_type", "technical"},
          {"session_number", 3},
          {"started_at", "2026-01-05 09:00:00"},
          {"target_duration_minutes", 45},
          {"previous_sessions_summary", "No previous completed sessions"},
          {"company_context", ""},
          {"role_profile",
           {{"role_category", "qa"}, {"seniority_level", "senior"}, {"question_complexity", "hands_on_technical"}}}};
}

}  // namespace

// With the default tour the walk opens #/roles/2, later #/roles/2/candidates/1/profile and
// #/roles/2/candidates/1/sessions/2/report, while session 3 goes only to the overlay. The ids must
// belong together in the application's data, since a view whose selector never appears ends the
// walk.
std::string memory_probe(const MemoryTour& tour) {
  // The script reads these keys by name, and a missing one raises no error there: without
  // timeoutMs the deadline is NaN, no time compares as later, and the wait for a selector has no
  // end. That limit covers the selector alone; settling can add quietAtMostMs, so a view may take
  // about 30 + 3 seconds before its error check.
  const nlohmann::json settings = {{"roleId", tour.role_id},
                                   {"candidateId", tour.candidate_id},
                                   {"reportSessionId", tour.report_session_id},
                                   {"overlayContext", overlay_context(tour)},
                                   {"quietMs", tour.quiet_ms},
                                   {"quietAtMostMs", kMemoryQuietAtMostMs},
                                   {"timeoutMs", kMemoryViewTimeoutMs}};
  std::string walk = kMemoryWalk;
  // The dumped JSON is also a valid JavaScript object literal, so it goes in without quotes or a
  // parsing step.
  replace_settings(walk, settings.dump());
  // The walk calls report without defining it, so its text cannot run on its own.
  return probe_after_first_paint(walk);
}

}  // namespace bench
