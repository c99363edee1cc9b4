import { act, fireEvent, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { FakeBridge } from "../../test/fakeBridge";
import { renderOverlayFlow } from "../../test/overlayFlowHarness";
import { heldReply, interviewContext, preparedQuestion, settle } from "../testSupport";

const THREE = ["First?", "Second?", "Third?"].map((text_en, index) => preparedQuestion({ id: `q${index}`, text_en }));
const LINES = ["[interviewer][EN] Why Go?", "[candidate][AR] لأنها سريعة"];
const REPORT = { report_id: 71 };

type Handlers = Parameters<typeof renderOverlayFlow>[1];

const commands = (bridge: FakeBridge) => bridge.calls.map((call) => call.command);
const stop = () => screen.getByRole("button", { name: /^⏹/ }) as HTMLButtonElement;
const fail = (text: string) => () => {
  throw text;
};

/** A live round with two lines, scored 4 on the third of three prepared questions. */
async function scoredInterview(handlers: Handlers) {
  const view = renderOverlayFlow(
    { context: interviewContext({ questions: THREE }), listening: true },
    { generate_interview_report: () => REPORT, ...handlers },
  );
  await view.change(() => view.control.say("Why Go?", "interviewer", 1_000));
  await view.change(() => view.control.say("لأنها سريعة", "candidate", 2_000));
  fireEvent.click(screen.getByRole("button", { name: "Prev" }));
  fireEvent.click(screen.getByRole("button", { name: /^Score 4 — / }));
  fireEvent.click(screen.getByRole("button", { name: "Submit score" }));
  await settle();
  view.bridge.calls.length = 0;
  return view;
}

async function pressStop() {
  fireEvent.click(stop());
  await settle();
}

let bridge: FakeBridge | undefined;
beforeEach(() => {
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  if (bridge) expect(bridge.refused).toEqual([]);
  bridge = undefined;
  vi.restoreAllMocks();
});

/** How the overlay closes after its report was written. */
const WRITTEN = { reportId: 71 };
const STOPS = ["stop_groq_transcription", "stop_system_audio_capture"];
const REPORTED = [...STOPS, "generate_interview_report", "generate_session_summary", "close_interview_overlay"];
const FELL_BACK = [...STOPS, "generate_interview_report", "end_interview_session", "close_interview_overlay"];

describe("ending the interview", () => {
  it.each([
    ["the report is written", {}, REPORTED, WRITTEN, null, true],
    ["the summary fails", { generate_session_summary: fail("Chat service timed out") }, REPORTED, WRITTEN, null, true],
    [
      "the report fails",
      { generate_interview_report: fail("Invalid interview report JSON") },
      FELL_BACK,
      { reportId: null, reportError: "Invalid interview report JSON" },
      null,
      true,
    ],
    ["the close fails", { close_interview_overlay: fail("No overlay window") }, REPORTED, WRITTEN, "No overlay window", false],
    [
      "the report and then the fallback fail",
      { generate_interview_report: fail("Invalid interview report JSON"), end_interview_session: fail("Round not found: 71") },
      FELL_BACK.slice(0, -1),
      undefined,
      "Round not found: 71",
      false,
    ],
  ])("when %s", async (_, handlers, expected, closed, banner, stopStaysDisabled) => {
    const view = await scoredInterview(handlers);
    bridge = view.bridge;
    await pressStop();
    expect(commands(view.bridge)).toEqual(expected);
    const call = (name: string) => view.bridge.calls.find((c) => c.command === name)?.args;
    expect(call("generate_interview_report")).toEqual({ sessionId: "71", transcript: LINES.join("\n"), scores: [0, 0, 4] });
    if (expected.includes("end_interview_session")) {
      expect(call("end_interview_session")).toEqual({
        input: { session_id: 71, transcripts: LINES, scores: [0, 0, 4], current_question_index: 2 },
      });
    }
    if (closed !== undefined) {
      expect(call("close_interview_overlay")).toEqual({ ...closed, candidateId: 3, roleId: 7, sessionId: 71 });
    }
    expect(view.control.record.saved).toEqual(closed === WRITTEN ? [LINES] : []);
    expect(view.control.state.listening).toBe(false);
    expect(view.control.state.error).toBe(banner);
    expect(stop().disabled).toBe(stopStaysDisabled);
  });

  it("awaits each call before the next and shows the end screen meanwhile", async () => {
    const report = heldReply<typeof REPORT>();
    const summary = heldReply();
    const view = await scoredInterview({
      generate_interview_report: () => report.promise,
      generate_session_summary: () => summary.promise,
    });
    bridge = view.bridge;
    await pressStop();
    expect(screen.getByRole("heading", { name: "Interview ended — generating report…" })).toBeTruthy();
    expect(commands(view.bridge)).toEqual(REPORTED.slice(0, 3));
    await act(async () => report.answer(REPORT));
    await settle();
    expect(commands(view.bridge)).toEqual(REPORTED.slice(0, 4));
    await act(async () => summary.answer(null));
    await settle();
    expect(commands(view.bridge)).toEqual(REPORTED);
    expect(screen.queryByRole("heading", { name: /^Interview ended/ })).toBeNull();
  });

  it("runs once however often Stop is pressed", async () => {
    const report = heldReply<typeof REPORT>();
    const view = await scoredInterview({ generate_interview_report: () => report.promise });
    bridge = view.bridge;
    await act(async () => {
      void view.current().end.endInterview();
      void view.current().end.endInterview();
    });
    await act(async () => report.answer(REPORT));
    await settle();
    await act(async () => view.current().end.endInterview());
    expect(commands(view.bridge).filter((name) => name === "generate_interview_report")).toHaveLength(1);
  });

  it("after a failed close, a second Stop runs the whole sequence again", async () => {
    let closes = 0;
    const view = await scoredInterview({
      close_interview_overlay: () => {
        if (++closes === 1) throw "No overlay window";
        return null;
      },
    });
    bridge = view.bridge;
    await pressStop();
    expect(screen.getByRole("alert").textContent).toBe("No overlay window");
    await pressStop();
    expect(commands(view.bridge)).toEqual([...REPORTED, ...REPORTED]);
    expect(view.control.state.error).toBeNull();
  });

  it("with no transcript sends an empty text, and an empty line list on the fallback", async () => {
    const view = renderOverlayFlow(
      { context: interviewContext(), listening: true },
      { generate_interview_report: fail("Chat service timed out") },
    );
    bridge = view.bridge;
    await pressStop();
    const args = (name: string) => view.bridge.calls.find((call) => call.command === name)!.args;
    expect(args("generate_interview_report")).toEqual({ sessionId: "71", transcript: "", scores: [] });
    expect(args("end_interview_session")).toEqual({
      input: { session_id: 71, transcripts: [], scores: [], current_question_index: 0 },
    });
  });

  it("clears the suggestion on show", async () => {
    const view = await scoredInterview({
      generate_interview_report: fail("boom"),
      end_interview_session: fail("Round not found: 71"),
    });
    bridge = view.bridge;
    await act(async () =>
      view.current().suggestions.restoreSkipped("A question from the skipped list"),
    );
    expect(screen.getByText("A question from the skipped list")).toBeTruthy();
    await pressStop();
    expect(screen.queryByText("A question from the skipped list")).toBeNull();
  });

  describe("when the main window opens the next round while the report is written", () => {
    const NEXT = interviewContext({ session_id: 72, candidate_id: 4 });

    async function overtaken(handlers: Handlers) {
      const report = heldReply<typeof REPORT>();
      const view = await scoredInterview({ generate_interview_report: () => report.promise, ...handlers });
      bridge = view.bridge;
      await pressStop();
      await view.change(() => view.control.arrive(NEXT));
      await view.change(() => view.control.say("Hello, Bo", "interviewer"));
      return { view, answerReport: () => act(async () => report.answer(REPORT)) };
    }

    it("shows the next round live at once, and closes only the round that Stop ended", async () => {
      const { view, answerReport } = await overtaken({});
      expect(screen.queryByRole("heading", { name: /^Interview ended/ })).toBeNull();
      expect(stop().disabled).toBe(false);
      await answerReport();
      await settle();
      // The next round's own reads go on beside the end.
      expect(commands(view.bridge).filter((name) => REPORTED.includes(name))).toEqual(REPORTED);
      expect(view.bridge.argsOf("close_interview_overlay")).toEqual([{ ...WRITTEN, candidateId: 3, roleId: 7, sessionId: 71 }]);
      expect(view.control.record.saved).toEqual([]);
      expect(stop().disabled).toBe(false);
      expect(view.control.state.error).toBeNull();
    });

    it("keeps a failure of the last round's end off the round now shown", async () => {
      const { view, answerReport } = await overtaken({ close_interview_overlay: fail("Interview lock poisoned") });
      await answerReport();
      await settle();
      expect(view.control.state.error).toBeNull();
      expect(stop().disabled).toBe(false);
    });

    it("reports the lines of the round that Stop ended when the next arrives before the stop is back", async () => {
      const stopped = heldReply();
      const view = await scoredInterview({ stop_groq_transcription: () => stopped.promise });
      bridge = view.bridge;
      await pressStop();
      await view.change(() => view.control.arrive(NEXT));
      await act(async () => stopped.answer(null));
      await settle();
      expect(view.bridge.argsOf("generate_interview_report")[0]).toMatchObject({ sessionId: "71", transcript: LINES.join("\n") });
    });
  });

  it("does nothing without an interview", async () => {
    const view = renderOverlayFlow({});
    bridge = view.bridge;
    await pressStop();
    expect(view.bridge.calls).toEqual([]);
  });
});
