#include "board_probe.h"

#include <nlohmann/json.hpp>

#include "paint_sample_probe.h"

namespace bench {
namespace {

// Long enough for a slow machine's role of 10,000 candidates, short enough
// that a page stuck elsewhere says so soon.
constexpr int kTimeoutMs = 30'000;

// The probe's body.
//
// The drag: the driver's pointer starts no HTML drag in this engine, so the
// probe dispatches the drag events a person's drag sends (dragstart on the
// card; dragenter and then a dragover every 50 ms over each column in turn;
// drop on the last; dragend on the card) with one DataTransfer, while a 10 ms
// timer notes its gaps: WebKit lists no long tasks. The drop asks the core to
// move the card and reloads the role's data and the dashboard's; its gaps
// are counted apart, until both are painted. Visits drag the first card of the
// first column to the last and the first of the last to the first in turn.
constexpr const char* kVisits = R"JS(
  const STAGES = ["not_started", "in_progress", "pending_review", "completed"];
  const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  // Animation frame callbacks run at the start of a rendering update; a task
  // queued from one runs once that update's layout and paint are done.
  const frameEnd = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
  const replyAt = (sample) => sample.paintedAt - sample.replyToPaintMs;
  const within = (promise, what) =>
    Promise.race([
      promise,
      pause(settings.timeoutMs).then(() => {
        throw `${what} did not come within ${settings.timeoutMs} ms`;
      }),
    ]);

  // For each condition on the document, the end of the first frame that
  // paints it: one that holds when the frame's callbacks run.
  function framesShowing(conditions) {
    return new Promise((resolve) => {
      const shownAt = conditions.map(() => null);
      const frame = () => {
        const present = conditions.map((holds) => holds());
        setTimeout(() => {
          const now = performance.now();
          present.forEach((there, i) => {
            if (there && shownAt[i] === null) shownAt[i] = now;
          });
          if (shownAt.every((at) => at !== null)) resolve(shownAt);
          else requestAnimationFrame(frame);
        }, 0);
      };
      requestAnimationFrame(frame);
    });
  }

  async function openRole() {
    const shown = framesShowing([
      () => document.querySelector(".quorel-pipeline-card") !== null,
      () => document.querySelector(".quorel-candidate-card") !== null,
    ]);
    window.location.hash = "#/roles/" + settings.roleId;
    const sample = await nextSample("role", settings.timeoutMs);
    const [board, list] = await within(shown, "the board's and the list's cards");
    return [board - replyAt(sample), list - replyAt(sample)];
  }

  async function clickToPaint(press, changed, what) {
    const started = performance.now();
    press();
    await frameEnd();
    const took = performance.now() - started;
    if (!changed()) throw `${what} changed nothing`;
    return took;
  }

  const tab = (index) => document.querySelectorAll(".quorel-candidate-list__tab")[index];
  const pressTab = (index) =>
    clickToPaint(() => tab(index).click(), () => tab(index).getAttribute("aria-pressed") === "true", "a tab");

  const firstListed = () => document.querySelector(".quorel-candidate-card")?.dataset.candidateId;
  function chooseSort(value) {
    const before = firstListed();
    return clickToPaint(
      () => {
        const select = document.querySelector("select[aria-label='Sort candidates']");
        select.value = value;
        select.dispatchEvent(new Event("change", { bubbles: true }));
      },
      () => firstListed() !== before,
      "a sort",
    );
  }

  const column = (stage) => document.querySelector(`.quorel-pipeline-column[data-stage="${stage}"]`);
  const heading = (stage) => column(stage).querySelector("h3").textContent;

  async function dragAcross(stages) {
    const card = column(stages[0]).querySelector(".quorel-pipeline-card");
    if (!card) throw `no card is in the ${stages[0]} column`;
    const target = stages.at(-1);
    const targetHeading = heading(target);
    const longest = { drag: 0, drop: 0 };
    let phase = "drag";
    let last = performance.now();
    const tick = () => {
      const now = performance.now();
      longest[phase] = Math.max(longest[phase], now - last);
      last = now;
    };
    const timer = setInterval(tick, 10);
    const data = new DataTransfer();
    const fire = (element, type) =>
      element.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: data }));
    fire(card, "dragstart");
    for (const stage of stages) {
      fire(column(stage), "dragenter");
      for (let i = 0; i < 3; ++i) {
        await pause(50);
        fire(column(stage), "dragover");
      }
    }
    const moved = framesShowing([() => heading(target) !== targetHeading]);
    tick();
    phase = "drop";
    fire(column(target), "drop");
    fire(card, "dragend");
    await within(moved, "the moved card's count");
    await nextSample("dashboard", settings.timeoutMs);
    await frameEnd();
    clearInterval(timer);
    tick();
    return [longest.drag, longest.drop];
  }

  return async () => {
    await nextSample("dashboard", settings.timeoutMs);  // the one start-up shows
    const kept = { board: [], list: [], tab: [], sort: [], drag: [], drop: [] };
    for (let visit = 0; visit < settings.warmUp + settings.visits; ++visit) {
      const [board, list] = await openRole();
      const tabs = [await pressTab(3), await pressTab(0)];
      const sorts = [await chooseSort("name"), await chooseSort("date")];
      const [drag, drop] = await dragAcross(visit % 2 === 0 ? STAGES : [...STAGES].reverse());
      window.location.hash = "#/dashboard";
      await nextSample("dashboard", settings.timeoutMs);
      if (visit < settings.warmUp) continue;
      kept.board.push(board);
      kept.list.push(list);
      kept.tab.push(...tabs);
      kept.sort.push(...sorts);
      kept.drag.push(drag);
      kept.drop.push(drop);
    }
    report("board " + JSON.stringify(kept));
  };
)JS";

}  // namespace

std::string board_probe(const BoardRun& run) {
  const nlohmann::json settings = {
      {"roleId", run.role_id}, {"warmUp", run.warm_up}, {"visits", run.visits}, {"timeoutMs", kTimeoutMs}};
  return paint_sample_probe(kVisits, settings);
}

}  // namespace bench
