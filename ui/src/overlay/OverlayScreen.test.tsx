import { act, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ConfirmationProvider } from "../shell/confirmation/ConfirmationProvider";
import { useConfirmation } from "../shell/confirmation/useConfirmation";
import { openConfirmation } from "../test/confirmation";
import { directionRunsOf, LEFT_TO_RIGHT, RIGHT_TO_LEFT, type DirectionRun } from "../test/directionRuns";
import { installFakeBridge, type FakeBridge } from "../test/fakeBridge";
import { OverlayScreen, type OverlayFlowControls, type OverlaySlots } from "./OverlayScreen";
import type { InterviewContext } from "./records";
import { interviewContext, storedRound } from "./testSupport";
import { useOverlayBase } from "./useOverlayBase";

let screenRenders = 0;

function Harness({ flow, slots }: { flow: OverlayFlowControls; slots?: OverlaySlots }) {
  screenRenders += 1;
  // The screen is drawn from `flow` alone; what the base autosaves is its own tests' concern.
  const { base, view } = useOverlayBase(null);
  return <OverlayScreen base={base} view={view} flow={flow} slots={slots} />;
}

function flowControls(overrides: Partial<OverlayFlowControls> = {}): OverlayFlowControls {
  return {
    suggestLoading: false,
    coolingDown: false,
    requestSuggestion: vi.fn(),
    notesCount: 0,
    ending: false,
    endSplash: false,
    endInterview: vi.fn(),
    ...overrides,
  };
}

function show(active: InterviewContext | null, flow = flowControls(), slots?: OverlaySlots) {
  const bridge = installFakeBridge(
    { get_active_interview: () => active, get_session: (args) => storedRound(args.sessionId as number, [], 3) },
    "overlay",
  );
  render(<Harness flow={flow} slots={slots} />, { wrapper: ConfirmationProvider });
  return { bridge, flow };
}

async function say(bridge: FakeBridge, text: string) {
  await act(async () => {
    bridge.emit("transcription-result", text);
    bridge.emit("transcription-result", text);
  });
}

const title = () => document.getElementById("overlay-title")?.textContent;
const speakerBanner = () => document.querySelector(".ov-speaker-text")?.textContent;
const suggestButton = () => screen.getByRole("button", { name: /Suggest Now/ });

describe("OverlayScreen", () => {
  beforeEach(() => {
    vi.spyOn(console, "log").mockImplementation(() => {});
    localStorage.clear();
  });
  afterEach(() => {
    vi.restoreAllMocks();
    delete window.__QUOREL_IPC__;
  });

  it("without a round: the plain title, no round badge or profile link, the default mode, suggest disabled", async () => {
    const { bridge } = show(null);
    await waitFor(() => expect(bridge.calls.map((c) => c.command)).toContain("get_active_interview"));
    expect(title()).toBe("Interview Overlay");
    expect(screen.queryByText(/^Round/)).toBeNull();
    expect(screen.queryByText("View candidate profile")).toBeNull();
    expect(screen.getByText("Assigned Topic")).toBeTruthy();
    expect(screen.getByText("Idle")).toBeTruthy();
    expect(suggestButton()).toHaveProperty("disabled", true);
    expect(document.querySelector(".ov-column")?.className).toContain("aurora-idle");
  });

  it("live: names the round, glows, and opens the candidate's profile in the main window", async () => {
    const { bridge } = show(interviewContext({ question_mode: "recruiter" }));
    await waitFor(() => expect(screen.getByText("Listening...")).toBeTruthy());
    expect(title()).toBe("Lina Haddad · Backend Engineer");
    expect(screen.getByText("Round 3")).toBeTruthy();
    expect(screen.getByText("Recruiter Screening")).toBeTruthy();
    expect(suggestButton()).toHaveProperty("disabled", false);
    expect(document.querySelector(".ov-column")?.className).toContain("aurora-active");
    await userEvent.click(screen.getByText("View candidate profile"));
    expect(bridge.calls.at(-1)).toEqual({ command: "open_candidate_profile_in_main", args: { roleId: 7, candidateId: 3 } });
    expect(bridge.refused).toEqual([]);
  });

  it("shows the language the interview is in, then what was just said", async () => {
    const { bridge } = show(interviewContext({ interview_language: "mixed" }));
    await waitFor(() => expect(screen.getByText("AR/EN · Mixed")).toBeTruthy());
    await say(bridge, "مرحبا، حدثني عن خبرتك في الأنظمة الموزعة");
    await waitFor(() => expect(screen.getByText("AR · Arabic")).toBeTruthy());
    expect(screen.getByText("مرحبا، حدثني عن خبرتك في الأنظمة الموزعة").closest("li")?.getAttribute("dir")).toBe("rtl");
  });

  it("draws a transcript that looks like markup as text", async () => {
    const { bridge } = show(interviewContext());
    const markup = '<img src="x" onerror="alert(1)"><b>bold</b>';
    await say(bridge, markup);
    await waitFor(() => expect(screen.getByText(markup)).toBeTruthy());
    expect(document.querySelector(".ov-transcript img, .ov-transcript b")).toBeNull();
    expect(screen.getAllByText(markup)).toHaveLength(1);
  });

  it("reads each line in the direction of its words, whichever it starts with", async () => {
    const { bridge } = show(interviewContext());
    // Every line here holds an Arabic letter, so every item is tagged Arabic.
    const lines: [string, DirectionRun][] = [
      ["Kafka هو الخيار الأفضل لأن الرسائل لا تضيع أبداً.", RIGHT_TO_LEFT],
      ["API الدفع يرجع timeout بعد ٣٠ ثانية، فنعيد المحاولة.", RIGHT_TO_LEFT],
      ["Let's retry with the same مفتاح idempotency key.", LEFT_TO_RIGHT],
      ["نعيد المحاولة بمفتاح idempotency نفسه، ثم نراجع السجل.", RIGHT_TO_LEFT],
      ["أبدأ بقياس الحمل", RIGHT_TO_LEFT],
    ];
    for (const [line] of lines) await say(bridge, line);
    await screen.findByText(lines[4]![0]);
    expect(lines.map(([line]) => directionRunsOf(line))).toEqual(lines.map(([, run]) => [run]));
    expect(lines.map(([line]) => screen.getByText(line).closest("li")!.getAttribute("dir"))).toEqual(lines.map(() => "rtl"));
  });

  it("re-marks the last entry from the buttons under the transcript", async () => {
    const { bridge } = show(interviewContext());
    expect(screen.getByRole("button", { name: "Last was candidate" })).toHaveProperty("disabled", true);
    await say(bridge, "Tell me about your last project");
    const entry = await screen.findByText("Tell me about your last project");
    expect(entry.closest("li")?.className).toContain("ov-entry--interviewer");
    await userEvent.click(screen.getByRole("button", { name: "Last was candidate" }));
    expect(entry.closest("li")?.className).toContain("ov-entry--candidate");
    expect(screen.getByText("🎤 Candidate speaking")).toBeTruthy();
  });

  it("while the voice meter moves, only the meter is drawn again, not the screen and its transcript", async () => {
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval", "Date"] });
    try {
      const { bridge } = show(interviewContext());
      await say(bridge, "Tell me about your last project");
      await screen.findByText("Tell me about your last project");
      const bar = document.querySelector<HTMLElement>(".ov-voice-bar");
      expect(bar?.style.width).toBe("100%");
      const rendersBefore = screenRenders;
      act(() => vi.advanceTimersByTime(1000));
      expect(bar?.style.width).not.toBe("100%");
      expect(screenRenders).toBe(rendersBefore);
    } finally {
      vi.useRealTimers();
    }
  });

  it("stops following the transcript when scrolled 32 px or more from its end, until asked to scroll back", async () => {
    const { bridge } = show(interviewContext());
    await say(bridge, "First words");
    await screen.findByText("First words");
    const list = screen.getByTestId("transcript-list");
    Object.defineProperty(list, "scrollHeight", { configurable: true, value: 1000 });
    Object.defineProperty(list, "clientHeight", { configurable: true, value: 200 });
    const scrollTo = async (top: number) => {
      list.scrollTop = top;
      await act(async () => list.dispatchEvent(new Event("scroll")));
    };
    await scrollTo(769);
    expect(screen.queryByText("Scroll to bottom")).toBeNull();
    await scrollTo(768);
    await say(bridge, "More words arrive meanwhile");
    expect(list.scrollTop).toBe(768);
    await userEvent.click(screen.getByText("Scroll to bottom"));
    expect(list.scrollTop).toBe(1000);
    expect(screen.queryByText("Scroll to bottom")).toBeNull();
  });

  describe("keys", () => {
    const ownQuestion: OverlaySlots = {
      ownQuestionBox: (
        <div>
          <input aria-label="Own question" />
          <button type="button">Ask My Question</button>
        </div>
      ),
    };

    it("Tab in the own question input moves the focus; elsewhere it switches the speaker", async () => {
      show(interviewContext(), flowControls(), ownQuestion);
      const user = userEvent.setup();
      const input = screen.getByLabelText("Own question");
      await user.click(input);
      await user.tab();
      expect(document.activeElement).toBe(screen.getByRole("button", { name: "Ask My Question" }));
      expect(speakerBanner()).toBe("🎤 You are speaking");

      await user.click(document.body);
      await user.keyboard("{Tab}");
      expect(speakerBanner()).toBe("🎤 Candidate is speaking");
      expect(screen.getByRole("button", { name: /Switch to You/ })).toBeTruthy();
      await user.keyboard("{Shift>}{Tab}{/Shift}");
      expect(speakerBanner()).toBe("🎤 You are speaking");
    });

    it.each([
      ["Control+S asks for a suggestion", "{Control>}s{/Control}", "suggest"],
      ["Command+S asks for a suggestion", "{Meta>}S{/Meta}", "suggest"],
      ["Control+M mutes", "{Control>}m{/Control}", "mute"],
      ["S alone does nothing", "s", "nothing"],
      ["Alt+Tab does nothing", "{Alt>}{Tab}{/Alt}", "nothing"],
    ])("%s", async (_, keys, outcome) => {
      const { bridge, flow } = show(interviewContext());
      await waitFor(() => expect(screen.getByText("Listening...")).toBeTruthy());
      await userEvent.keyboard(keys);
      expect(flow.requestSuggestion).toHaveBeenCalledTimes(outcome === "suggest" ? 1 : 0);
      expect(bridge.calls.some((c) => c.command === "set_transcription_muted")).toBe(outcome === "mute");
      expect(speakerBanner()).toBe("🎤 You are speaking");
    });

    it("belong to a confirmation while it is open over the overlay", async () => {
      function ClearButton() {
        const { confirm } = useConfirmation();
        return (
          <button type="button" onClick={() => void confirm("clearNotes")}>
            Clear
          </button>
        );
      }
      const { bridge, flow } = show(interviewContext(), flowControls(), { ownQuestionBox: <ClearButton /> });
      await say(bridge, "Tell me about it");
      const entry = await screen.findByText("Tell me about it");
      const user = userEvent.setup();
      await user.click(screen.getByRole("button", { name: "Last was candidate" }));
      const speaker = speakerBanner();
      await user.click(screen.getByRole("button", { name: "Clear" }));
      expect(document.activeElement).toBe(screen.getByRole("button", { name: "Cancel" }));
      await user.keyboard("{Tab}i{Control>}s{/Control}{Control>}m{/Control}");
      expect(document.activeElement).toBe(screen.getByRole("button", { name: "Confirm" }));
      expect(speakerBanner()).toBe(speaker);
      expect(entry.closest("li")?.className).toContain("ov-entry--candidate");
      expect(flow.requestSuggestion).not.toHaveBeenCalled();
      expect(bridge.calls.some((c) => c.command === "set_transcription_muted")).toBe(false);

      await user.keyboard("{Escape}");
      expect(openConfirmation()).toBeNull();
      await user.keyboard("{Tab}");
      expect(speakerBanner()).not.toBe(speaker);
    });

    it("I marks the last entry as the interviewer's, but not while typing", async () => {
      const { bridge } = show(interviewContext(), flowControls(), ownQuestion);
      await say(bridge, "Tell me about it");
      const entry = await screen.findByText("Tell me about it");
      await userEvent.click(screen.getByRole("button", { name: "Last was candidate" }));
      await userEvent.type(screen.getByLabelText("Own question"), "i");
      expect(entry.closest("li")?.className).toContain("ov-entry--candidate");
      await userEvent.click(document.body);
      await userEvent.keyboard("i");
      expect(entry.closest("li")?.className).toContain("ov-entry--interviewer");
    });
  });

  it("opens one panel at a time from the action bar and the tabs, and closes them for a new round", async () => {
    const { bridge } = show(interviewContext(), flowControls({ notesCount: 3 }), {
      notesPanel: <p>notes panel</p>,
      breakdownPanel: <p>breakdown panel</p>,
    });
    await userEvent.click(screen.getByRole("button", { name: "⭐ Score" }));
    expect(screen.getByText("breakdown panel")).toBeTruthy();
    await userEvent.click(screen.getByRole("tab", { name: "📝 Notes (3)" }));
    expect(screen.queryByText("breakdown panel")).toBeNull();
    expect(screen.getByText("notes panel")).toBeTruthy();
    expect(screen.getByRole("button", { name: "📝 Notes (3)" }).getAttribute("aria-pressed")).toBe("true");
    await act(async () => bridge.emit("interview-context", interviewContext({ session_id: 12 })));
    expect(screen.queryByText("notes panel")).toBeNull();
  });

  it("wires Pause and Stop, and shows the end screen while the report is written", async () => {
    const flow = flowControls();
    const { bridge } = show(interviewContext(), flow);
    await userEvent.click(screen.getByRole("button", { name: /Pause/ }));
    expect(screen.getByRole("button", { name: /Resume/ })).toBeTruthy();
    expect(bridge.argsOf("set_transcription_muted")).toEqual([{ muted: true }]);
    await userEvent.click(screen.getByRole("button", { name: /Stop/ }));
    expect(flow.endInterview).toHaveBeenCalledTimes(1);

    document.body.innerHTML = "";
    show(interviewContext(), flowControls({ ending: true, endSplash: true }));
    expect(screen.getByText("Interview ended — generating report…")).toBeTruthy();
    expect(within(document.body).queryByRole("button")).toBeNull();
  });
});
