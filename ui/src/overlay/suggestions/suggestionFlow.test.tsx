import { act, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { directionRunsOf, RIGHT_TO_LEFT } from "../../test/directionRuns";
import type { FakeBridge } from "../../test/fakeBridge";
import { renderOverlayFlow } from "../../test/overlayFlowHarness";
import { heldReply, interviewContext, preparedQuestion, settle, suggestionAnswer as answer } from "../testSupport";
import { BUSY_MESSAGE, type Suggestion } from "./suggestion";

const NOW = Date.UTC(2026, 11, 12, 10, 30, 0);

type Handlers = Parameters<typeof renderOverlayFlow>[1];

const suggestCalls = (bridge: FakeBridge) => bridge.calls.filter((call) => call.command === "suggest_next_question");
const commands = (bridge: FakeBridge) => bridge.calls.map((call) => call.command);
const suggestButton = () => screen.getByRole("button", { name: /^💡/ });
const button = (name: string) => screen.getByRole("button", { name });
const isDisabled = (element: HTMLElement) => (element as HTMLButtonElement).disabled;

/** A live interview with one candidate answer `ageMs` old. */
async function live(handlers: Handlers = {}, context = interviewContext(), ageMs = 5_000) {
  const view = renderOverlayFlow(
    { context, listening: true },
    { suggest_next_question: () => answer(), list_question_history: () => [], ...handlers },
  );
  await view.change(() => view.control.say("I built the billing service", "candidate", NOW - ageMs));
  return view;
}

/** Presses suggest and lets the answer arrive. */
async function suggestNow() {
  fireEvent.click(suggestButton());
  await settle();
}

/** Moves the clock a second at a time, letting React render in between as it would. */
async function advance(ms: number) {
  for (let left = ms; left > 0; left -= 1_000) {
    await act(async () => {
      vi.advanceTimersByTime(Math.min(left, 1_000));
    });
    await settle();
  }
}

let bridge: FakeBridge | undefined;
beforeEach(() => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "setInterval", "clearInterval", "Date"] });
  vi.setSystemTime(NOW);
  vi.spyOn(console, "info").mockImplementation(() => {});
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  if (bridge) expect(bridge.refused).toEqual([]);
  bridge = undefined;
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("requesting a suggestion", () => {
  it.each([
    ["the last 30 s when they hold talk", [50_000, 10_000], "[candidate][EN] said 10 s ago"],
    ["the last 180 s when the last 30 s are silent", [200_000, 40_000], "[candidate][EN] said 40 s ago"],
  ])("sends %s", async (_, agesMs, sent) => {
    const view = renderOverlayFlow(
      {
        context: interviewContext({ company_context: "  Fintech, 40 people ", previous_sessions_summary: "" }),
        listening: true,
      },
      { suggest_next_question: () => answer() },
    );
    bridge = view.bridge;
    for (const age of agesMs) await view.change(() => view.control.say(`said ${age / 1000} s ago`, "candidate", NOW - age));
    await suggestNow();
    expect(suggestCalls(view.bridge).map((call) => call.args)).toEqual([
      {
        sessionId: "71",
        recentTranscript: sent,
        previousSessionsSummary: "",
        companyContext: "Fintech, 40 people",
        elapsedMinutes: 30,
      },
    ]);
  });

  it("goes out from the shortcut while not listening, though the button is disabled", async () => {
    const view = await live();
    bridge = view.bridge;
    await view.change(() => view.control.set({ listening: false }));
    expect(isDisabled(suggestButton())).toBe(true);
    await act(async () => view.current().suggestions.requestSuggestion());
    expect(suggestCalls(view.bridge)).toHaveLength(1);
  });

  it("with the last line 200 s old sends nothing and changes nothing", async () => {
    const view = await live({}, interviewContext(), 200_000);
    bridge = view.bridge;
    await suggestNow();
    await act(async () => view.current().suggestions.requestSuggestion(true));
    expect(suggestCalls(view.bridge)).toEqual([]);
    expect(suggestButton().textContent).toContain("💡 Suggest Now");
    expect(isDisabled(suggestButton())).toBe(false);
    expect(view.current().suggestions.coolingDown).toBe(false);
    expect(view.control.record.errors).toEqual([]);
  });

  it("lets no second request out while one is open, whoever triggers it", async () => {
    const reply = heldReply<Suggestion>();
    const view = await live({ suggest_next_question: () => reply.promise });
    bridge = view.bridge;
    fireEvent.click(suggestButton());
    // The shortcut and the timer in the same tick as the press.
    void view.current().suggestions.requestSuggestion(true);
    void view.current().suggestions.requestSuggestion(false);
    expect(suggestButton().textContent).toContain("💡 Thinking...");
    await advance(30_000);
    expect(suggestCalls(view.bridge)).toHaveLength(1);

    await act(async () => reply.answer(answer()));
    await settle();
    expect(screen.getByText("How did you shard the billing tables?")).toBeTruthy();
    expect(commands(view.bridge).slice(-1)).toEqual(["list_question_history"]);
    // The cool-down: a press within 5 s does nothing.
    expect(suggestButton().textContent).toContain("💡 Please wait");
    await act(async () => view.current().suggestions.requestSuggestion(false));
    expect(suggestCalls(view.bridge)).toHaveLength(1);
    await advance(5_000);
    expect(suggestButton().textContent).toContain("💡 Suggest Now");
  });

  it("in the cool-down lets only Next suggestion out, after logging the shown one as ignored", async () => {
    const view = await live({ suggest_next_question: () => answer({ question: "Second?" }) });
    bridge = view.bridge;
    await act(async () => view.current().suggestions.requestSuggestion());
    expect(view.current().suggestions.coolingDown).toBe(true);
    const before = view.bridge.calls.length;
    fireEvent.click(button("Next suggestion"));
    await settle();
    expect(view.bridge.calls.slice(before).map((call) => [call.command, call.args.status ?? ""])).toEqual([
      ["update_question_status", "ignored"],
      ["suggest_next_question", ""],
      ["list_question_history", ""],
    ]);
    expect(view.bridge.calls[before]!.args).toEqual({
      sessionId: "71",
      questionText: "Second?",
      status: "ignored",
    });
  });

  it.each([
    ["a rate limit in capitals", "RATE LIMIT exceeded, retry later", BUSY_MESSAGE],
    ["a 429", "chat service answered 429", BUSY_MESSAGE],
    ["anything else", "Chat service timed out", "Chat service timed out"],
  ])("shows %s as %j and still cools down", async (_, error, shown) => {
    const view = await live({
      suggest_next_question: () => {
        throw error;
      },
    });
    bridge = view.bridge;
    await suggestNow();
    expect(screen.getByRole("alert").textContent).toContain(shown);
    expect(suggestButton().textContent).toContain("Please wait");
  });
});

describe("automatic suggestions", () => {
  it("ask 30 s after listening began and 30 s after each cool-down ends", async () => {
    const view = await live();
    bridge = view.bridge;
    await advance(29_999);
    expect(suggestCalls(view.bridge)).toHaveLength(0);
    await view.change(() => view.control.say("More about sharding", "candidate"));
    await advance(1);
    expect(suggestCalls(view.bridge)).toHaveLength(1);
    // Cool-down ends 5 s after the answer; the next tick is 30 s after that.
    await view.change(() => view.control.say("And the replicas", "candidate"));
    await advance(34_999);
    expect(suggestCalls(view.bridge)).toHaveLength(1);
    await advance(1);
    expect(suggestCalls(view.bridge)).toHaveLength(2);
  });

  it("keep their rhythm when the same context comes back with its round number", async () => {
    const view = await live();
    bridge = view.bridge;
    await advance(20_000);
    await view.change(() => view.control.set({ context: { ...view.control.state.context!, session_number: 2 } }));
    await advance(10_000);
    expect(suggestCalls(view.bridge)).toHaveLength(1);
  });

  it.each([
    ["muted", { muted: true }],
    ["not listening", { listening: false }],
  ])("do not run while %s, and start afresh when that ends", async (_, pause) => {
    const view = await live();
    bridge = view.bridge;
    await advance(20_000);
    await view.change(() => view.control.set(pause));
    await advance(60_000);
    expect(suggestCalls(view.bridge)).toHaveLength(0);
    await view.change(() => view.control.set({ muted: false, listening: true }));
    await view.change(() => view.control.say("Back again", "candidate"));
    await advance(29_999);
    expect(suggestCalls(view.bridge)).toHaveLength(0);
    await advance(1);
    expect(suggestCalls(view.bridge)).toHaveLength(1);
  });
});

describe("revising the shown suggestion", () => {
  it("sends the composed text as the recent transcript and starts no cool-down", async () => {
    const view = await live();
    bridge = view.bridge;
    await suggestNow();
    await advance(5_000);
    fireEvent.click(button("Shorter"));
    await settle();
    expect(suggestCalls(view.bridge).at(-1)!.args.recentTranscript).toBe(
      "[TRANSFORM: Make this question concise, under 10 words]\n" +
        "Current suggestion to revise:\n" +
        "How did you shard the billing tables?\n\n" +
        "[candidate][EN] I built the billing service",
    );
    expect(suggestButton().textContent).toContain("💡 Suggest Now");
    expect(isDisabled(button("Shorter"))).toBe(false);
  });

  it("is offered neither while cooling down nor while another revision runs", async () => {
    const reply = heldReply<Suggestion>();
    let calls = 0;
    const view = await live({ suggest_next_question: () => (++calls === 1 ? answer() : reply.promise) });
    bridge = view.bridge;
    await suggestNow();
    expect(isDisabled(button("Simpler"))).toBe(true);
    await advance(5_000);
    fireEvent.click(button("More Technical"));
    expect(isDisabled(button("…"))).toBe(true);
    expect(isDisabled(button("Simpler"))).toBe(true);
    await act(async () => reply.answer(answer({ question: "Which shard key?" })));
    await settle();
    expect(screen.getByText("Which shard key?")).toBeTruthy();
    expect(isDisabled(button("More Technical"))).toBe(false);
  });
});

describe("the question card", () => {
  it("shows the phase and the pacing of a suggestion", async () => {
    const view = await live({
      suggest_next_question: () =>
        answer({ phase: "about_candidate", minutes_remaining: 12.4, target_duration_minutes: 45, pacing_note: "Move on soon" }),
    });
    bridge = view.bridge;
    await suggestNow();
    expect(screen.getByText("Phase: about candidate · 12 min left of 45")).toBeTruthy();
    expect(screen.getByText("Move on soon")).toBeTruthy();
    expect(screen.getByText("Databases").closest(".flow-focus-chip")!.textContent).toBe("Testing: Databases");
  });

  it("shows a wrap-up with its texts and no action buttons", async () => {
    const view = await live({
      suggest_next_question: () =>
        answer({ exhausted: true, question: "Any questions for us?", rationale: "Time is up", current_topic: "Closing" }),
    });
    bridge = view.bridge;
    await suggestNow();
    const card = screen.getByRole("region", { name: "Current question" });
    expect(within(card).getByText("Wrap-up")).toBeTruthy();
    expect(within(card).getByText("Any questions for us?")).toBeTruthy();
    expect(within(card).getByText("Time is up")).toBeTruthy();
    expect(within(card).queryAllByRole("button")).toEqual([]);
  });

  it("lays an Arabic question out right to left", async () => {
    const view = await live({ suggest_next_question: () => answer({ question: "كيف قسمت جداول الفوترة؟" }) });
    bridge = view.bridge;
    await suggestNow();
    expect(screen.getByText("كيف قسمت جداول الفوترة؟").getAttribute("dir")).toBe("rtl");
    expect(screen.getByText("Probes the claimed scale").getAttribute("dir")).toBe("ltr");
  });

  // The focus area and the pacing read right to left by their words, left to right by their first letter.
  const FOCUS_AREA = "Kafka والتخزين المؤقت الموزع";
  const PACING = "Q&A بعد خمس دقائق من الآن";

  it("reads the AI's topic, focus area, rationale and pacing and the round's earlier questions in their own direction", async () => {
    const skipped = { text: "كيف قسمت جداول الفوترة؟", status: "skipped", at: "", rationale: "", category: "" };
    const view = await live({
      suggest_next_question: () =>
        answer({ current_topic: "الفوترة", rationale: "يختبر الحجم المزعوم.", focus_area: FOCUS_AREA, pacing_note: PACING }),
      list_question_history: () => [skipped],
    });
    bridge = view.bridge;
    await suggestNow();
    const texts = ["الفوترة", FOCUS_AREA, "يختبر الحجم المزعوم.", PACING, skipped.text];
    expect(texts.map((text) => directionRunsOf(text))).toEqual(texts.map(() => [RIGHT_TO_LEFT]));
    expect(screen.getByText(FOCUS_AREA).closest(".flow-focus-chip")!.textContent).toBe(`Testing: ${FOCUS_AREA}`);
  });

  it("reads the prepared question's focus area in its own direction before any suggestion", async () => {
    const view = await live({}, interviewContext({ questions: [preparedQuestion({ focus_area: FOCUS_AREA })] }));
    bridge = view.bridge;
    expect(screen.getByText(FOCUS_AREA).closest("p")!.textContent).toBe(`Testing: ${FOCUS_AREA}`);
    expect(directionRunsOf(FOCUS_AREA)).toEqual([RIGHT_TO_LEFT]);
  });

  it("draws a suggestion's markup as text", async () => {
    const view = await live({ suggest_next_question: () => answer({ question: "<b>bold</b> & <img src=x>" }) });
    bridge = view.bridge;
    await suggestNow();
    expect(screen.getByText("<b>bold</b> & <img src=x>")).toBeTruthy();
    expect(document.querySelector("img")).toBeNull();
  });

  it("walks the prepared questions round in both directions", async () => {
    const questions = ["First?", "Second?", "Third?"].map((text_en, index) => preparedQuestion({ id: `q${index}`, text_en }));
    const view = await live({}, interviewContext({ questions }));
    bridge = view.bridge;
    expect(screen.getByText("First?")).toBeTruthy();
    fireEvent.click(button("Prev"));
    expect(screen.getByText("Third?")).toBeTruthy();
    fireEvent.click(button("Next"));
    expect(screen.getByText("First?")).toBeTruthy();
  });

  it("without prepared questions says so and offers no Prev or Next", async () => {
    const view = await live();
    bridge = view.bridge;
    expect(screen.getByText("No questions loaded for this role.")).toBeTruthy();
    expect(isDisabled(button("Prev"))).toBe(true);
    expect(isDisabled(button("Next"))).toBe(true);
  });
});

describe("acting on a suggestion", () => {
  it("Ask This logs it as asked, notes it and makes it the current question filed under its category", async () => {
    const view = await live({ suggest_next_question: () => answer({ category: "behavioral", question: "Tell me about a conflict" }) });
    bridge = view.bridge;
    await suggestNow();
    const before = view.bridge.calls.length;
    fireEvent.click(button("Ask This"));
    await settle();
    expect(view.bridge.calls.slice(before)).toEqual([
      { command: "update_question_status", args: { sessionId: "71", questionText: "Tell me about a conflict", status: "asked" } },
      { command: "list_question_history", args: { sessionId: "71" } },
    ]);
    expect(within(screen.getByRole("region", { name: "Current question" })).getByText("Custom")).toBeTruthy();
    expect(within(screen.getByRole("region", { name: "Current question" })).getByText("Tell me about a conflict")).toBeTruthy();
    expect(view.current().notes.notes.map((note) => [note.type, note.text])).toEqual([
      ["auto", "Asked: Tell me about a conflict"],
    ]);
    expect((screen.getByLabelText("Category") as HTMLInputElement).value).toBe("Culture Fit");
  });

  it("notes the question taken in its own direction, its fixed label a left-to-right run before it", async () => {
    // Right to left alone; with "Asked" counted in, its first word would be Latin.
    const question = "كيف تعاملت مع memory leak في JVM؟";
    const view = await live({ suggest_next_question: () => answer({ question }) });
    bridge = view.bridge;
    await suggestNow();
    fireEvent.click(button("Ask This"));
    await settle();
    const panel = screen.getByRole("region", { name: /Notes/ });
    expect(directionRunsOf(question, panel)).toEqual([RIGHT_TO_LEFT]);
    expect(directionRunsOf("Asked: ", panel)).toEqual([{ dir: "ltr", alone: false }]);
  });

  it("Ask This that cannot be logged keeps the suggestion and the note", async () => {
    const view = await live({
      update_question_status: () => {
        throw "Database is locked";
      },
    });
    bridge = view.bridge;
    await suggestNow();
    fireEvent.click(button("Ask This"));
    await settle();
    expect(screen.getByRole("alert").textContent).toContain("Database is locked");
    expect(button("Ask This")).toBeTruthy();
    expect(view.current().notes.notes).toHaveLength(1);
    expect(view.current().suggestions.overrideSet).toBe(false);
  });

  it("Skip logs it as skipped, and Restore brings it back as a suggestion made in the page", async () => {
    const skipped = { text: "How did you shard the billing tables?", status: "skipped", at: "", rationale: "", category: "" };
    let history: unknown[] = [];
    const view = await live({
      list_question_history: () => history,
      update_question_status: (args) => {
        if (args.status === "skipped") history = [skipped];
        return null;
      },
    });
    bridge = view.bridge;
    await suggestNow();
    fireEvent.click(button("Skip"));
    await settle();
    expect(view.bridge.calls.find((call) => call.command === "update_question_status")!.args.status).toBe("skipped");
    expect(screen.queryByRole("button", { name: "Ask This" })).toBeNull();
    expect(screen.getByText(/Suggestion history · Used 0 · Skipped 1 · Ignored 0/)).toBeTruthy();

    const callsBefore = view.bridge.calls.length;
    fireEvent.click(button("Restore"));
    expect(view.bridge.calls.length).toBe(callsBefore);
    expect(screen.getByText("Restored from skipped list")).toBeTruthy();
    expect(within(screen.getByRole("region", { name: "Current question" })).getByText("gap_probe")).toBeTruthy();
  });
});

describe("asking an own question", () => {
  const sixty = "Walk me through the hardest production incident you handled";

  it("records it, makes it current, notes it and confirms for a moment", async () => {
    const view = await live();
    bridge = view.bridge;
    const scrolled = vi.spyOn(Element.prototype, "scrollIntoView");
    const input = screen.getByRole("textbox", { name: "Ask My Question" });
    fireEvent.change(input, { target: { value: `  ${sixty}  ` } });
    fireEvent.keyDown(input, { key: "Enter" });
    await settle();
    expect(view.bridge.calls.find((call) => call.command === "record_custom_question")!.args).toEqual({
      sessionId: "71",
      questionText: sixty,
    });
    expect((input as HTMLInputElement).value).toBe("");
    expect(view.current().suggestions.topicLine).toBe(`Discussing: custom — ${sixty.slice(0, 40)}`);
    expect(within(screen.getByRole("region", { name: "Current question" })).getByText(sixty)).toBeTruthy();
    expect(view.current().notes.notes.map((note) => [note.type, note.text])).toEqual([["manual", `Asked (custom): ${sixty}`]]);
    expect(screen.getByRole("status").textContent).toContain("Set as current question");
    expect(scrolled.mock.contexts).toEqual([screen.getByRole("region", { name: "Current question" })]);
    await advance(1_800);
    expect(screen.queryByText("Set as current question")).toBeNull();
  });

  it("keeps the typed text when it cannot be recorded", async () => {
    const view = await live({
      record_custom_question: () => {
        throw "Permission denied";
      },
    });
    bridge = view.bridge;
    const input = screen.getByRole("textbox", { name: "Ask My Question" });
    fireEvent.change(input, { target: { value: sixty } });
    fireEvent.click(button("Ask My Question"));
    await settle();
    expect(screen.getByRole("alert").textContent).toContain("Permission denied");
    expect((input as HTMLInputElement).value).toBe(sixty);
    expect(view.current().notes.notes).toEqual([]);
  });
});

describe("a new interview context", () => {
  it("starts the question flow afresh", async () => {
    const questions = ["First?", "Second?"].map((text_en, index) => preparedQuestion({ id: `q${index}`, text_en }));
    const view = await live({}, interviewContext({ questions }));
    bridge = view.bridge;
    fireEvent.click(button("Next"));
    await suggestNow();
    await view.change(() => view.control.arrive(interviewContext({ session_id: 72, questions })));
    expect(view.current().suggestions.suggestion).toBeNull();
    expect(view.current().suggestions.questionIndex).toBe(0);
    expect(view.current().suggestions.topicLine).toBe("Discussing: opening");
    expect(screen.getByText("First?")).toBeTruthy();
  });

  it("drops a suggestion that was asked for the round before", async () => {
    const reply = heldReply<Suggestion>();
    const view = await live({ suggest_next_question: () => reply.promise });
    bridge = view.bridge;
    fireEvent.click(suggestButton());
    await view.change(() => view.control.arrive(interviewContext({ session_id: 72 })));
    await act(async () => reply.answer(answer()));
    await settle();
    expect(view.current().suggestions.suggestion).toBeNull();
    expect(view.current().suggestions.topicLine).toBe("Discussing: opening");
    expect(screen.queryByText("How did you shard the billing tables?")).toBeNull();
  });
});
