import { act, fireEvent, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { directionRunsOf, LEFT_TO_RIGHT, RIGHT_TO_LEFT } from "../../test/directionRuns";
import type { FakeBridge } from "../../test/fakeBridge";
import { answerConfirmation } from "../../test/confirmation";
import { captureDownloads } from "../../test/fakeDownloads";
import { renderOverlayFlow } from "../../test/overlayFlowHarness";
import { heldReply, interviewContext, preparedQuestion, settle, suggestionAnswer } from "../testSupport";
import { clampScores } from "./useScoring";

const THREE = ["First?", "Second?", "Third?"].map((text_en, index) =>
  preparedQuestion({ id: `q${index}`, text_en, category: index === 1 ? "behavioral" : "technical" }),
);

type Handlers = Parameters<typeof renderOverlayFlow>[1];

const button = (name: string) => screen.getByRole("button", { name });
const isDisabled = (element: HTMLElement) => (element as HTMLButtonElement).disabled;
const star = (n: number) => screen.getByRole("button", { name: new RegExp(`^Score ${n} — `) });
const rationale = () => screen.getByLabelText("Rationale") as HTMLTextAreaElement;
const category = () => screen.getByLabelText("Category") as HTMLSelectElement;
const scoreSaves = (bridge: FakeBridge) => bridge.calls.filter((call) => call.command === "save_rubric_score");

function interview(handlers: Handlers = {}, questions = THREE) {
  return renderOverlayFlow({ context: interviewContext({ questions }), listening: true }, handlers);
}

async function score(stars: number, withRationale = "", withCategory?: string) {
  fireEvent.change(rationale(), { target: { value: withRationale } });
  if (withCategory) fireEvent.change(category(), { target: { value: withCategory } });
  fireEvent.click(star(stars));
  fireEvent.click(button("Submit score"));
  await settle();
}

let bridge: FakeBridge | undefined;
afterEach(() => {
  if (bridge) expect(bridge.refused).toEqual([]);
  bridge = undefined;
  vi.restoreAllMocks();
});

describe("scoring", () => {
  it("files a score under the current position and sends the round id as a number", async () => {
    const view = interview();
    bridge = view.bridge;
    expect(view.current().scoring.questionScores).toEqual([0, 0, 0]);
    fireEvent.click(button("Next"));
    fireEvent.click(button("Next"));
    await score(4, "  Clear answer  ", "Leadership");
    expect(view.current().scoring.questionScores).toEqual([0, 0, 4]);
    expect(scoreSaves(view.bridge).map((call) => call.args)).toEqual([
      { sessionId: 71, questionText: "Third?", category: "Leadership", score: 4, rationale: "Clear answer" },
    ]);
    expect(screen.getByRole("status").textContent).toBe(
      "Saved 4/5 — stay on this question or choose Next suggestion when ready.",
    );
    expect(screen.getByText("Last saved: 4/5")).toBeTruthy();
    // The form starts afresh on the saved stars.
    expect(rationale().value).toBe("");
    expect(category().value).toBe("Technical");
    expect(star(4).getAttribute("aria-pressed")).toBe("true");
    expect(star(5).getAttribute("aria-pressed")).toBe("false");
    expect(view.current().notes.notes.map((note) => [note.type, note.text])).toEqual([
      ["score", "Score 4/5 on: Discussing: opening"],
    ]);
  });

  const OTHER = "Tell me about a release you stopped.";
  const askOther: Array<[string, (view: ReturnType<typeof interview>) => Promise<void>]> = [
    [
      "an own question",
      async () => {
        const input = screen.getByRole("textbox", { name: "Ask My Question" });
        fireEvent.change(input, { target: { value: OTHER } });
        fireEvent.keyDown(input, { key: "Enter" });
        await settle();
      },
    ],
    [
      "a taken suggestion",
      async (view) => {
        await view.change(() => view.control.say("I shipped the billing rewrite", "candidate"));
        fireEvent.click(screen.getByRole("button", { name: /^💡/ }));
        await settle();
        fireEvent.click(button("Ask This"));
        await settle();
      },
    ],
  ];

  it.each(askOther)("keeps the prepared question's score in its place when %s is scored after it", async (_, ask) => {
    const view = interview({
      suggest_next_question: () => suggestionAnswer({ question: OTHER }),
      list_question_history: () => [],
      generate_interview_report: () => ({ report_id: 5 }),
    });
    bridge = view.bridge;
    await score(4);
    await ask(view);
    expect(screen.queryByText(/^Last saved/)).toBeNull();
    expect(star(1).getAttribute("aria-pressed")).toBe("false");
    await score(2);
    expect(view.current().scoring.questionScores).toEqual([4, 0, 0]);
    expect(screen.getByText("Last saved: 2/5")).toBeTruthy();
    expect(scoreSaves(view.bridge).map((call) => [call.args.questionText, call.args.score])).toEqual([
      ["First?", 4],
      [OTHER, 2],
    ]);
    // Back on the prepared question, its own score shows.
    fireEvent.click(button("Next"));
    fireEvent.click(button("Prev"));
    expect(screen.getByText("Last saved: 4/5")).toBeTruthy();
    await act(async () => view.current().controls.endInterview());
    expect(bridge.argsOf("generate_interview_report")[0]!.scores).toEqual([4, 0, 0]);
  });

  it("sends no rationale when none was typed", async () => {
    const view = interview();
    bridge = view.bridge;
    await score(2, "   ");
    expect(scoreSaves(view.bridge)[0]!.args.rationale).toBeNull();
  });

  it("without prepared questions starts with no scores and keeps one after a score", async () => {
    const view = interview({}, []);
    bridge = view.bridge;
    expect(view.current().scoring.questionScores).toEqual([]);
    await score(3);
    expect(view.current().scoring.questionScores).toEqual([3]);
  });

  it("a failed save keeps the score and puts the typed category and rationale back", async () => {
    const view = interview({
      save_rubric_score: () => {
        throw "Database is locked";
      },
    });
    bridge = view.bridge;
    await score(5, "Vague on trade-offs", "Problem Solving");
    expect(screen.getByRole("alert").textContent).toBe(
      "Score saved locally, but rubric persistence failed: Database is locked",
    );
    expect(rationale().value).toBe("Vague on trade-offs");
    expect(category().value).toBe("Problem Solving");
    expect(view.current().scoring.questionScores).toEqual([5, 0, 0]);
    expect(view.current().notes.notes.map((note) => note.type)).toEqual(["score"]);
    expect(screen.queryByRole("status")).toBeNull();
  });

  it("saves once however often Submit is pressed while a save is out", async () => {
    const reply = heldReply();
    const view = interview({ save_rubric_score: () => reply.promise });
    bridge = view.bridge;
    fireEvent.click(star(3));
    await act(async () => {
      void view.current().scoring.submitScore();
      void view.current().scoring.submitScore();
    });
    expect(button("Saving…")).toBeTruthy();
    expect(isDisabled(button("Saving…"))).toBe(true);
    expect(isDisabled(star(1))).toBe(true);
    await act(async () => reply.answer(null));
    await settle();
    expect(scoreSaves(view.bridge)).toHaveLength(1);
    expect(isDisabled(button("Submit score"))).toBe(false);
  });

  it("starts the form afresh for each question, on its default category and saved stars", async () => {
    const view = interview();
    bridge = view.bridge;
    await score(4, "Solid");
    // The same score again still clears what was typed for it.
    await score(4, "Solid, on reflection");
    expect(rationale().value).toBe("");
    expect(scoreSaves(view.bridge).map((call) => call.args.rationale)).toEqual(["Solid", "Solid, on reflection"]);
    fireEvent.change(rationale(), { target: { value: "half typed" } });
    fireEvent.click(button("Next"));
    expect(category().value).toBe("Culture Fit");
    expect(rationale().value).toBe("");
    expect(isDisabled(button("Submit score"))).toBe(true);
    fireEvent.click(button("Prev"));
    expect(star(4).getAttribute("aria-pressed")).toBe("true");
    expect(screen.getByText("Last saved: 4/5")).toBeTruthy();
  });

  it("offers no stars and no submit without an interview", async () => {
    const view = renderOverlayFlow({});
    bridge = view.bridge;
    expect([1, 2, 3, 4, 5].every((n) => isDisabled(star(n)))).toBe(true);
    await act(async () => view.current().scoring.submitScore());
    expect(scoreSaves(view.bridge)).toEqual([]);
  });

  it("gives each context a fresh list of zeros", async () => {
    const view = interview();
    bridge = view.bridge;
    await score(2);
    await view.change(() => view.control.arrive(interviewContext({ session_id: 72, questions: THREE.slice(0, 2) })));
    expect(view.current().scoring.questionScores).toEqual([0, 0]);
    // The same context again with its round number filled in keeps the list.
    await score(5);
    await view.change(() => view.control.set({ context: { ...view.control.state.context!, session_number: 2 } }));
    expect(view.current().scoring.questionScores).toEqual([5, 0]);
  });
});

describe("a round the overlay gets again", () => {
  const stored = (...ratings: Array<[string, number]>) => () =>
    ratings.map(([question_text, score]) => ({ question_text, score, category: "Technical", rationale: "" }));

  it("has its stored ratings back at their questions' positions, and ends with them", async () => {
    const view = interview({
      get_session_rubric_scores: stored(["A taken suggestion?", 2], ["Third?", 3], ["Third?", 4]),
      generate_interview_report: () => ({ report_id: 5 }),
    });
    bridge = view.bridge;
    await settle();
    expect(bridge.argsOf("get_session_rubric_scores")).toEqual([{ sessionId: 71 }]);
    expect(view.current().scoring.questionScores).toEqual([0, 0, 4]);
    fireEvent.click(button("Next"));
    fireEvent.click(button("Next"));
    expect(star(4).getAttribute("aria-pressed")).toBe("true");
    expect(screen.getByText("Last saved: 4/5")).toBeTruthy();
    await act(async () => view.current().controls.endInterview());
    expect(bridge.argsOf("generate_interview_report")[0]!.scores).toEqual([0, 0, 4]);
  });

  it("shows an own question asked again with its stored rating, leaving the prepared question's place alone", async () => {
    const view = interview({
      get_session_rubric_scores: stored(["First?", 4], ["Tell me about a release you stopped.", 2]),
      list_question_history: () => [],
    });
    bridge = view.bridge;
    await settle();
    expect(screen.getByText("Last saved: 4/5")).toBeTruthy();
    const input = screen.getByRole("textbox", { name: "Ask My Question" });
    fireEvent.change(input, { target: { value: "  Tell me about a release you stopped. " } });
    fireEvent.keyDown(input, { key: "Enter" });
    await settle();
    expect(screen.getByText("Last saved: 2/5")).toBeTruthy();
    expect(star(2).getAttribute("aria-pressed")).toBe("true");
    expect(star(3).getAttribute("aria-pressed")).toBe("false");
    expect(view.current().scoring.questionScores).toEqual([4, 0, 0]);
  });

  it("keeps a score given before the stored ones arrived, and each context reads its own", async () => {
    const held = heldReply<unknown>();
    const view = interview({ get_session_rubric_scores: () => held.promise });
    bridge = view.bridge;
    await score(5);
    await act(async () => held.answer(stored(["First?", 1], ["Second?", 2])()));
    await settle();
    expect(view.current().scoring.questionScores).toEqual([5, 2, 0]);
    await view.change(() => view.control.arrive(interviewContext({ session_id: 72, questions: THREE })));
    await settle();
    expect(bridge.argsOf("get_session_rubric_scores")).toEqual([{ sessionId: 71 }, { sessionId: 72 }]);
  });

  it("starts at zero when the ratings cannot be read", async () => {
    const view = interview({ get_session_rubric_scores: () => Promise.reject("database is locked") });
    bridge = view.bridge;
    await settle();
    expect(view.current().scoring.questionScores).toEqual([0, 0, 0]);
    expect(screen.queryByRole("alert")).toBeNull();
  });
});

describe("clampScores", () => {
  it("keeps every score the end sends within 0..5", () => {
    expect(clampScores([7, -1, 2.6, Number.NaN, 0, 5])).toEqual([5, 0, 3, 0, 0, 5]);
  });
});

describe("notes", () => {
  const notes = (view: ReturnType<typeof interview>) =>
    view.current().notes.notes.map((note) => `${note.type}: ${note.text}`);

  it("are written once for each new last entry, never again for a re-marked one", async () => {
    const view = interview();
    bridge = view.bridge;
    await view.change(() => view.control.say("I have 6 years of experience with React and Go", "candidate", 1_000));
    await view.change(() => view.base().markLastEntry("interviewer"));
    await view.change(() => view.control.say("Mostly golang and javascript lately", "candidate", 2_000));
    await view.change(() => view.control.say("We also used Docker", "interviewer", 3_000));
    await view.change(() => view.base().markLastEntry("candidate"));
    expect(notes(view)).toEqual([
      "auto: Claimed: 6 years of experience",
      "auto: Mentioned tools: React, Go",
      "auto: Mentioned tools: Docker",
    ]);
    expect(screen.getByRole("button", { name: "📝 Notes (3)" })).toBeTruthy();
  });

  it("leave the round's stored lines alone, and start afresh for a new interview context", async () => {
    const view = interview();
    bridge = view.bridge;
    await view.change(() => view.control.say("I used Python for 5 years of experience", "candidate", 1_000));
    fireEvent.change(screen.getByRole("textbox", { name: "Manual note" }), { target: { value: "half typed" } });
    await view.change(() => view.control.arrive(interviewContext({ session_id: 72 })));
    expect(notes(view)).toEqual([]);
    expect((screen.getByRole("textbox", { name: "Manual note" }) as HTMLInputElement).value).toBe("");
    // The new round's stored lines, read back with no time of their own.
    await view.change(() =>
      view.control.set({
        transcript: [
          { text: "We use Kubernetes", at: 0, speaker: "candidate", language: "en" },
          { text: "Rust too", at: 0, speaker: "candidate", language: "en" },
        ],
      }),
    );
    expect(notes(view)).toEqual([]);
    await view.change(() => view.control.say("And AWS", "candidate", 5_000));
    expect(notes(view)).toEqual(["auto: Mentioned tools: AWS"]);
  });

  it("take manual notes, trimmed, and none of whitespace", async () => {
    const view = interview();
    bridge = view.bridge;
    const input = screen.getByRole("textbox", { name: "Manual note" }) as HTMLInputElement;
    fireEvent.change(input, { target: { value: "   " } });
    expect(isDisabled(button("Add"))).toBe(true);
    fireEvent.keyDown(input, { key: "Enter" });
    fireEvent.change(input, { target: { value: "  Hesitant on <script>  " } });
    fireEvent.keyDown(input, { key: "Enter" });
    expect(notes(view)).toEqual(["manual: Hesitant on <script>"]);
    expect(input.value).toBe("");
    expect(screen.getByText("Hesitant on <script>")).toBeTruthy();
  });

  it("read in their own direction, and the empty panel's English sentence is one left-to-right run", async () => {
    const view = interview();
    bridge = view.bridge;
    const empty = "Notes appear automatically as the candidate speaks. You can also add manual observations below.";
    expect(directionRunsOf(empty)).toEqual([LEFT_TO_RIGHT]);
    await act(async () => view.current().notes.addNote("يتردد في التخزين المؤقت.", "manual"));
    expect(directionRunsOf("يتردد في التخزين المؤقت.")).toEqual([RIGHT_TO_LEFT]);
    // A note that opens with a Latin term is still an Arabic sentence.
    await act(async () => view.current().notes.addNote("Kafka هو الخيار الأفضل لأن الرسائل لا تضيع أبداً.", "manual"));
    expect(directionRunsOf("Kafka هو الخيار الأفضل لأن الرسائل لا تضيع أبداً.")).toEqual([RIGHT_TO_LEFT]);
  });

  it("read a score's focus area in its own direction, its fixed label a left-to-right run before it", async () => {
    // Right to left alone; with "Score 4/5 on" counted in, its first word would be Latin.
    const focus = "الـ caching layer في Redis";
    const view = interview({}, [preparedQuestion({ focus_area: focus })]);
    bridge = view.bridge;
    await score(4);
    expect(notes(view)).toEqual([`score: Score 4/5 on: ${focus}`]);
    const panel = screen.getByRole("region", { name: /Notes/ });
    expect(directionRunsOf(focus, panel)).toEqual([RIGHT_TO_LEFT]);
    expect(directionRunsOf("Score 4/5 on: ", panel)).toEqual([{ dir: "ltr", alone: false }]);
  });

  it("are cleared only when the interviewer confirms, those noted while asking kept", async () => {
    const view = interview();
    bridge = view.bridge;
    expect(isDisabled(button("Clear"))).toBe(true);
    await act(async () => view.current().notes.addNote("Good", "manual"));
    fireEvent.click(button("Clear"));
    expect(await answerConfirmation("Cancel")).toBe("Clear all interview notes?");
    expect(notes(view)).toEqual(["manual: Good"]);
    fireEvent.click(button("Clear"));
    // Heard while the question is open: not among the notes it asked about.
    await act(async () => view.current().notes.addNote("Noted meanwhile", "manual"));
    await answerConfirmation("Confirm");
    expect(notes(view)).toEqual(["manual: Noted meanwhile"]);
    fireEvent.click(button("Clear"));
    await answerConfirmation("Confirm");
    expect(notes(view)).toEqual([]);
    expect(screen.getByText(/^Notes appear automatically/)).toBeTruthy();
  });

  it("are exported as a text file named from the UTC time", async () => {
    vi.useFakeTimers({ toFake: ["Date", "setTimeout"] });
    vi.stubEnv("TZ", "America/Los_Angeles");
    try {
      vi.setSystemTime(Date.UTC(2026, 11, 12, 23, 5, 9));
      const view = interview();
      bridge = view.bridge;
      expect(isDisabled(button("Export"))).toBe(true);
      await act(async () => view.current().notes.addNote("Strong on caching", "manual"));
      const shell = captureDownloads(view.bridge);
      fireEvent.click(button("Export"));
      expect(shell.offered.map((download) => download.name)).toEqual(["interview-notes-2026-12-12-23-05-09.txt"]);
      const [file] = shell.offered;
      expect(file!.blob.type).toBe("text/plain;charset=utf-8");
      const timestamp = view.current().notes.notes[0]!.timestamp;
      expect(timestamp).toMatch(/03:05:09/);
      expect(await file!.blob.text()).toBe(`[${timestamp}] MANUAL: Strong on caching`);
      expect(document.querySelector("a[download]")).toBeNull();
      await act(async () => shell.save(file!, "/home/ada/Downloads/interview-notes-2026-12-12-23-05-09.txt"));
      expect(shell.revoked).toEqual([file!.url]);
      expect(view.control.record.errors).toEqual([]);
    } finally {
      vi.unstubAllEnvs();
      vi.useRealTimers();
    }
  });

  it("show why an export was not saved in the error banner", async () => {
    const view = interview();
    bridge = view.bridge;
    await act(async () => view.current().notes.addNote("Strong on caching", "manual"));
    const shell = captureDownloads(view.bridge);
    fireEvent.click(button("Export"));
    await act(async () => shell.fail(shell.offered[0]!, "Failed to locate Downloads: Not a directory"));
    expect(screen.getByRole("alert").textContent).toBe("Notes export failed: Failed to locate Downloads: Not a directory");
    expect(view.current().notes.notes.map((note) => note.text)).toEqual(["Strong on caching"]);
  });

});
