import { act, cleanup, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ConfirmationProvider } from "../shell/confirmation/ConfirmationProvider";
import { installFakeBridge, type FakeBridge, type BridgeHandlers } from "../test/fakeBridge";
import { InterviewOverlay } from "./InterviewOverlay";
import type { InterviewContext } from "./records";
import type { Suggestion } from "./suggestions/suggestion";
import { heldReply, interviewContext, storedRound, suggestionAnswer } from "./testSupport";

// A suggestion without its own target length: the card falls back to the round's.
const SUGGESTION = suggestionAnswer({
  phase: "about_candidate",
  minutes_remaining: 12,
  target_duration_minutes: undefined,
  pacing_note: "Move on to system design soon",
});

function open(active: InterviewContext | null, handlers: BridgeHandlers = {}) {
  const bridge = installFakeBridge(
    {
      get_active_interview: () => active,
      get_session: (args) => storedRound(args.sessionId as number),
      list_question_history: () => [],
      suggest_next_question: () => SUGGESTION,
      ...handlers,
    },
    "overlay",
  );
  render(<InterviewOverlay />, { wrapper: ConfirmationProvider });
  return bridge;
}

async function listening(bridge: FakeBridge, said: string) {
  await waitFor(() => expect(screen.getByText("Listening...")).toBeTruthy());
  await act(async () => bridge.emit("transcription-result", said));
  await screen.findByText(said);
}

const callsOf = (bridge: FakeBridge, command: string) => bridge.calls.filter((call) => call.command === command);
const suggestButton = () => screen.getByRole("button", { name: /^💡/ });

describe("InterviewOverlay", () => {
  beforeEach(() => {
    vi.spyOn(console, "log").mockImplementation(() => {});
    vi.spyOn(console, "info").mockImplementation(() => {});
    localStorage.clear();
  });
  afterEach(() => {
    // Unmounting sends a waiting save, which needs the bridge still there.
    cleanup();
    vi.useRealTimers();
    vi.restoreAllMocks();
    delete window.__QUOREL_IPC__;
  });

  it("without a round: suggest and the stars are disabled", async () => {
    const bridge = open(null);
    await waitFor(() => expect(callsOf(bridge, "get_active_interview")).toHaveLength(1));
    expect(document.getElementById("overlay-title")?.textContent).toBe("Interview Overlay");
    expect(suggestButton()).toHaveProperty("disabled", true);
    await userEvent.click(screen.getByRole("button", { name: "⭐ Score" }));
    const stars = screen.getAllByRole("button", { name: /^Score \d/ });
    expect(stars).toHaveLength(5);
    expect(stars.every((star) => (star as HTMLButtonElement).disabled)).toBe(true);
    await userEvent.keyboard("{Control>}s{/Control}");
    expect(callsOf(bridge, "suggest_next_question")).toEqual([]);
  });

  it.each([
    ["Control+S", () => userEvent.keyboard("{Control>}s{/Control}")],
    ["Suggest Now", () => userEvent.click(suggestButton())],
  ])("%s sends one request; the card shows the phase and the pacing", async (_, trigger) => {
    const reply = heldReply<Suggestion>();
    const bridge = open(interviewContext(), { suggest_next_question: () => reply.promise });
    await listening(bridge, "I built the billing service");
    await trigger();
    await userEvent.keyboard("{Control>}s{/Control}");
    await userEvent.click(suggestButton());
    expect(callsOf(bridge, "suggest_next_question")).toHaveLength(1);
    expect(suggestButton().textContent).toContain("Thinking...");

    await act(async () => reply.answer(SUGGESTION));
    expect(await screen.findByText("Phase: about candidate · 12 min left of 45")).toBeTruthy();
    expect(screen.getByText("Move on to system design soon")).toBeTruthy();
    expect(suggestButton().textContent).toContain("Please wait");
    expect(bridge.refused).toEqual([]);
  });

  it("a new round clears the suggestion, the notes and the open panel", async () => {
    const bridge = open(interviewContext());
    await listening(bridge, "I built the billing service");
    await userEvent.click(suggestButton());
    await userEvent.click(await screen.findByRole("button", { name: "Ask This" }));
    await waitFor(() => expect(screen.getByRole("button", { name: "📝 Notes (1)" })).toBeTruthy());
    await userEvent.click(screen.getByRole("button", { name: "📝 Notes (1)" }));
    expect(screen.getByRole("tabpanel")).toBeTruthy();

    await act(async () => bridge.emit("interview-context", interviewContext({ session_id: 72 })));
    expect(screen.queryByText(SUGGESTION.question)).toBeNull();
    expect(screen.getByRole("button", { name: "📝 Notes" })).toBeTruthy();
    expect(screen.queryByRole("tabpanel")).toBeNull();
  });

  it("Stop runs the end sequence once behind the end screen, saves nothing meanwhile, and closes with the report", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const user = userEvent.setup({ advanceTimers: vi.advanceTimersByTime });
    const report = heldReply<{ report_id: number }>();
    const bridge = open(interviewContext(), { generate_interview_report: () => report.promise });
    await listening(bridge, "Thanks for your time");
    const before = bridge.calls.length;
    await user.click(screen.getByRole("button", { name: /Stop/ }));
    expect(await screen.findByText("Interview ended — generating report…")).toBeTruthy();
    expect(screen.queryByRole("button")).toBeNull();
    await act(async () => vi.advanceTimersByTime(5_000));

    await act(async () => report.answer({ report_id: 90 }));
    await waitFor(() => expect(callsOf(bridge, "close_interview_overlay")).toHaveLength(1));
    expect(bridge.calls.slice(before).map((call) => call.command)).toEqual([
      "stop_groq_transcription",
      "stop_system_audio_capture",
      "generate_interview_report",
      "generate_session_summary",
      "close_interview_overlay",
    ]);
    expect(callsOf(bridge, "generate_interview_report")[0]!.args).toEqual({
      sessionId: "71",
      transcript: "[interviewer][EN] Thanks for your time",
      scores: [],
    });
    expect(callsOf(bridge, "close_interview_overlay")[0]!.args).toEqual({
      reportId: 90,
      candidateId: 3,
      roleId: 7,
      sessionId: 71,
    });
    expect(bridge.refused).toEqual([]);
  });

  it("a round opened while the last one's report is written records and autosaves at once; the last closes by name", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const user = userEvent.setup({ advanceTimers: vi.advanceTimersByTime });
    const report = heldReply<{ report_id: number }>();
    const bridge = open(interviewContext(), { generate_interview_report: () => report.promise });
    await listening(bridge, "Thanks for your time");
    await user.click(screen.getByRole("button", { name: /Stop/ }));
    await screen.findByText("Interview ended — generating report…");

    await act(async () => bridge.emit("interview-context", interviewContext({ session_id: 72, candidate_id: 4 })));
    await waitFor(() => expect(screen.queryByText("Interview ended — generating report…")).toBeNull());
    await listening(bridge, "Welcome, shall we begin?");
    await act(async () => vi.advanceTimersByTime(5_000));
    await waitFor(() =>
      expect(bridge.argsOf("update_session_transcript")).toEqual([
        { input: { session_id: 72, transcripts: ["[interviewer][EN] Welcome, shall we begin?"] } },
      ]),
    );
    expect(screen.getByRole("button", { name: /Stop/ })).toHaveProperty("disabled", false);

    await act(async () => report.answer({ report_id: 71 }));
    await waitFor(() => expect(callsOf(bridge, "close_interview_overlay")).toHaveLength(1));
    expect(callsOf(bridge, "close_interview_overlay")[0]!.args).toMatchObject({ reportId: 71, sessionId: 71 });
    expect(screen.getByText("Welcome, shall we begin?")).toBeTruthy();
    expect(bridge.refused).toEqual([]);
  });
});
