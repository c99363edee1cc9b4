import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { SAVE_REQUEST_EVENT } from "../bridge";
import { installFakeBridge, type FakeBridge, type BridgeHandlers } from "../test/fakeBridge";
import type { InterviewContext } from "./records";
import { heldReply, interviewContext, settle, storedRound } from "./testSupport";
import { ROUND_ENDING } from "./captureStart";
import { useOverlayBase } from "./useOverlayBase";

const ROUND_11 = interviewContext({ session_id: 11 });
const ROUND_12 = interviewContext({ session_id: 12, candidate_name: "Bo" });

function start(handlers: BridgeHandlers = {}, active: InterviewContext | null = ROUND_11) {
  const bridge = installFakeBridge(
    {
      get_active_interview: () => active,
      get_session: (args) => storedRound(args.sessionId as number),
      ...handlers,
    },
    "overlay",
  );
  const hook = renderHook(({ endingRound }) => useOverlayBase(endingRound), {
    initialProps: { endingRound: null as number | null },
  });
  return { bridge, hook };
}

/** The core delivers every transcription event twice. */
async function deliver(bridge: FakeBridge, event: string, payload?: unknown) {
  await act(async () => {
    bridge.emit(event, payload);
    bridge.emit(event, payload);
  });
  await settle();
}

async function advance(ms: number) {
  await act(async () => {
    vi.advanceTimersByTime(ms);
  });
  await settle();
}

const calls = (bridge: FakeBridge, command: string) => bridge.calls.filter((call) => call.command === command);
const saves = (bridge: FakeBridge) => calls(bridge, "update_session_transcript").map((call) => call.args.input);
const commands = (bridge: FakeBridge) => bridge.calls.map((call) => call.command).filter((c) => c !== "pipeline_log");

describe("useOverlayBase", () => {
  beforeEach(() => {
    vi.useFakeTimers({ now: new Date("2026-12-12T10:00:00Z") });
    vi.spyOn(console, "log").mockImplementation(() => {});
    vi.spyOn(console, "error").mockImplementation(() => {});
    localStorage.clear();
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
    delete window.__QUOREL_IPC__;
  });

  describe("start", () => {
    it("warms the cache, loads the question log and reads the round, each with the id type the core takes", async () => {
      const history = [{ text: "Q1", status: "asked", at: "t", rationale: "", category: "" }];
      const { bridge, hook } = start({
        list_question_history: () => history,
        get_session: () => storedRound(11, [], 3),
      });
      await settle();
      expect(bridge.refused).toEqual([]);
      const roundCalls = bridge.calls.filter((c) => ["warm_suggestion_cache", "list_question_history", "get_session"].includes(c.command));
      expect(roundCalls).toHaveLength(3);
      expect(roundCalls).toEqual(
        expect.arrayContaining([
          { command: "warm_suggestion_cache", args: { sessionId: "11" } },
          { command: "list_question_history", args: { sessionId: "11" } },
          { command: "get_session", args: { sessionId: 11 } },
        ]),
      );
      expect(commands(bridge).indexOf("warm_suggestion_cache")).toBeLessThan(commands(bridge).indexOf("list_question_history"));
      expect(hook.result.current.base.context?.session_number).toBe(3);
      expect(hook.result.current.base.questionHistory).toEqual(history);
      expect(hook.result.current.base.contextArrivals).toBe(0);
    });

    it("shows a failed start call in the banner and starts nothing", async () => {
      const { bridge, hook } = start({ get_active_interview: () => Promise.reject("database locked") });
      await settle();
      expect(hook.result.current.view.errorText).toBe("database locked");
      expect(commands(bridge)).toEqual(["get_active_interview"]);
    });

    it("drops the answer about a round that another context replaced meanwhile", async () => {
      let releaseFirst: (value: unknown) => void = () => {};
      const { bridge, hook } = start({
        get_session: (args) =>
          args.sessionId === 11
            ? new Promise((resolve) => (releaseFirst = resolve))
            : storedRound(12, ["[candidate][EN] round twelve"], 2),
      });
      await settle();
      await deliver(bridge, "interview-context", ROUND_12);
      await act(async () => releaseFirst(storedRound(11, ["[candidate][EN] round eleven"], 5)));
      await settle();
      const { base } = hook.result.current;
      expect(base.context?.session_id).toBe(12);
      expect(base.context?.session_number).toBe(2);
      expect(base.transcriptLines()).toEqual(["[candidate][EN] round twelve"]);
    });
    it("keeps a context that an event brought while the start call was answering", async () => {
      let answer: (value: unknown) => void = () => {};
      const { bridge, hook } = start({ get_active_interview: () => new Promise((resolve) => (answer = resolve)) });
      await deliver(bridge, "interview-context", ROUND_12);
      await act(async () => answer(ROUND_11));
      await settle();
      expect(hook.result.current.base.context?.session_id).toBe(12);
      expect(calls(bridge, "get_session").map((c) => c.args.sessionId)).not.toContain(11);
    });
  });

  describe("capture start", () => {
    const already = (text: string) => () => Promise.reject(text);
    it.each<[string, BridgeHandlers, string[], boolean, string | null]>([
      ["both start", {}, ["start_system_audio_capture", "start_groq_transcription"], true, null],
      [
        "capture already running is no failure",
        { start_system_audio_capture: already("System audio capture is already running") },
        ["start_system_audio_capture", "start_groq_transcription"],
        true,
        null,
      ],
      [
        "transcription finds the slot taken: capture is handed over",
        {
          start_groq_transcription: (() => {
            let first = true;
            return () => (first ? ((first = false), Promise.reject("Audio task Already Running")) : null);
          })(),
        },
        ["start_system_audio_capture", "start_groq_transcription", "stop_system_audio_capture", "start_groq_transcription"],
        true,
        null,
      ],
      [
        "the second transcription start fails too",
        {
          start_groq_transcription: (() => {
            let first = true;
            return () => Promise.reject(first ? ((first = false), "already running") : "Microphone not found");
          })(),
        },
        ["start_system_audio_capture", "start_groq_transcription", "stop_system_audio_capture", "start_groq_transcription"],
        false,
        "Microphone not found",
      ],
      [
        "transcription fails otherwise: the capture keeps running",
        { start_groq_transcription: already("GROQ_API_KEY is not set") },
        ["start_system_audio_capture", "start_groq_transcription"],
        false,
        "GROQ_API_KEY is not set",
      ],
      [
        "capture fails otherwise: transcription is not tried",
        { start_system_audio_capture: already("No monitor source") },
        ["start_system_audio_capture"],
        false,
        "No monitor source",
      ],
    ])("%s", async (_, handlers, expected, listening, banner) => {
      const { bridge, hook } = start(handlers);
      await settle();
      expect(commands(bridge).filter((c) => /capture|transcription/.test(c))).toEqual(expected);
      expect(hook.result.current.base.listening).toBe(listening);
      expect(hook.result.current.view.errorText).toBe(banner);
      expect(calls(bridge, "pipeline_log").map((c) => c.args.message).slice(0, 1)).toEqual(["UI: Starting audio capture..."]);
    });

    it("shows the end instead of a banner when the round's report is already being written", async () => {
      const bridge = installFakeBridge(
        {
          get_active_interview: () => ROUND_11,
          get_session: (args) => storedRound(args.sessionId as number),
          start_system_audio_capture: () => Promise.reject(ROUND_ENDING),
        },
        "overlay",
      );
      const onRoundEnding = vi.fn();
      const hook = renderHook(() => useOverlayBase(null, onRoundEnding));
      await settle();
      expect(onRoundEnding.mock.calls).toEqual([[11]]);
      expect(hook.result.current.view.errorText).toBeNull();
      expect(calls(bridge, "start_groq_transcription")).toHaveLength(0);
    });

    it("starts once per round: the same round again leaves it running, another round starts it again", async () => {
      const { bridge, hook } = start();
      await settle();
      await deliver(bridge, "interview-context", ROUND_11);
      expect(calls(bridge, "start_groq_transcription")).toHaveLength(1);
      // Every copy of the event tells the other parts to start over.
      expect(hook.result.current.base.contextArrivals).toBe(2);
      await deliver(bridge, "interview-context", ROUND_12);
      expect(calls(bridge, "start_groq_transcription")).toHaveLength(2);
    });

    it("starts nothing without a context", async () => {
      const { bridge } = start({}, null);
      await settle();
      await deliver(bridge, "transcription-result", "hello");
      expect(commands(bridge)).toEqual(["get_active_interview"]);
    });

    it("follows the transcription events", async () => {
      const { bridge, hook } = start({ start_groq_transcription: () => Promise.reject("key missing") });
      await settle();
      await deliver(bridge, "transcription-started");
      expect(hook.result.current.base.listening).toBe(true);
      await deliver(bridge, "transcription-error", "Speech service unreachable");
      expect(hook.result.current.view.errorText).toBe("Speech service unreachable");
      await deliver(bridge, "transcription-stopped");
      expect(hook.result.current.base.listening).toBe(false);
      await advance(5000);
      expect(hook.result.current.view.errorText).toBeNull();
    });

    it("shows a result at once, while its log line is still on its way to the core, and logs each delivery", async () => {
      const logLine = heldReply();
      const { bridge, hook } = start({ pipeline_log: () => logLine.promise });
      await settle();
      await deliver(bridge, "transcription-result", "  How did you size the cache?  ");
      expect(hook.result.current.base.transcript.map((entry) => entry.text)).toEqual(["How did you size the cache?"]);
      expect(bridge.argsOf("pipeline_log").filter((args) => /Received transcript/.test(String(args.message)))).toEqual([
        { message: "UI: Received transcript: How did you size the cache?" },
        { message: "UI: Received transcript: How did you size the cache?" },
      ]);
    });
  });

  describe("autosave", () => {
    it("saves a burst once, 4 s after its first change, and not again while nothing changes", async () => {
      const { bridge } = start();
      await settle();
      await deliver(bridge, "transcription-result", "Tell me about yourself?");
      await advance(2000);
      await deliver(bridge, "transcription-result", "I have worked on payment systems for six years and led a team");
      await advance(1900);
      expect(saves(bridge)).toEqual([]);
      await advance(100);
      expect(saves(bridge)).toEqual([
        {
          session_id: 11,
          transcripts: [
            "[interviewer][EN] Tell me about yourself?",
            "[interviewer][EN] I have worked on payment systems for six years and led a team",
          ],
        },
      ]);
      await advance(10000);
      expect(saves(bridge)).toHaveLength(1);
      expect(bridge.refused).toEqual([]);
    });

    it("saves again with the new speaker word after the last entry is re-marked", async () => {
      const { bridge, hook } = start();
      await settle();
      await deliver(bridge, "transcription-result", "Hello there");
      await advance(4000);
      act(() => hook.result.current.base.markLastEntry("candidate"));
      await advance(4000);
      expect(saves(bridge).map((input) => (input as { transcripts: string[] }).transcripts)).toEqual([
        ["[interviewer][EN] Hello there"],
        ["[candidate][EN] Hello there"],
      ]);
    });

    it("saves nothing while the interview ends", async () => {
      const { bridge, hook } = start();
      await settle();
      await deliver(bridge, "transcription-result", "Hello there");
      hook.rerender({ endingRound: 11 });
      await advance(10000);
      hook.unmount();
      await settle();
      expect(saves(bridge)).toEqual([]);
    });

    it("saves the round opened while the last one ends, and nothing of the one ending", async () => {
      const { bridge, hook } = start();
      await settle();
      await deliver(bridge, "transcription-result", "Last words of eleven");
      hook.rerender({ endingRound: 11 });
      await deliver(bridge, "interview-context", ROUND_12);
      await deliver(bridge, "transcription-result", "First words of twelve");
      await advance(4000);
      expect(saves(bridge)).toEqual([{ session_id: 12, transcripts: ["[interviewer][EN] First words of twelve"] }]);
    });

    it("saves nothing without a context, though results are shown", async () => {
      const { bridge, hook } = start({}, null);
      await settle();
      await deliver(bridge, "transcription-result", "Hello there");
      await advance(10000);
      expect(hook.result.current.base.transcript).toHaveLength(1);
      hook.unmount();
      expect(saves(bridge)).toEqual([]);
    });

    it("keeps storing a conversation whose results never pause for 4 s", async () => {
      const { bridge } = start();
      await settle();
      const said: string[] = [];
      for (let second = 0; second < 30; second += 1.5) {
        said.push(`[interviewer][EN] words at ${second} s`);
        await deliver(bridge, "transcription-result", `words at ${second} s`);
        const stored = (saves(bridge).at(-1) as { transcripts: string[] } | undefined)?.transcripts ?? [];
        // Whatever was said more than 4 s ago is stored.
        expect(stored.length).toBeGreaterThanOrEqual(said.length - Math.ceil(4 / 1.5));
        expect(said.slice(0, stored.length)).toEqual(stored);
        await advance(1500);
      }
    });

    it("sends one save at a time, and the lines of a later change once it is back", async () => {
      const answers: Array<() => void> = [];
      const { bridge } = start({ update_session_transcript: () => new Promise((resolve) => answers.push(() => resolve(null))) });
      await settle();
      await deliver(bridge, "transcription-result", "First words");
      await advance(4000);
      await deliver(bridge, "transcription-result", "Second words");
      await advance(10000);
      await deliver(bridge, "transcription-result", "Third words");
      await advance(10000);
      expect(saves(bridge)).toHaveLength(1);
      await act(async () => answers[0]!());
      await settle();
      // The change waited more than 4 s already, so it goes at once.
      await advance(0);
      expect(saves(bridge).map((input) => (input as { transcripts: string[] }).transcripts.length)).toEqual([1, 3]);
    });

    it("tries a failed save again on the next change", async () => {
      let fail = true;
      const { bridge } = start({ update_session_transcript: () => (fail ? Promise.reject("disk full") : null) });
      await settle();
      await deliver(bridge, "transcription-result", "Hello there");
      await advance(4000);
      expect(console.error).toHaveBeenCalledWith("UI: transcript autosave failed", "disk full");
      fail = false;
      await advance(10000);
      expect(saves(bridge)).toHaveLength(1);
      await deliver(bridge, "transcription-result", "Next words");
      await advance(4000);
      expect(saves(bridge)).toHaveLength(2);
    });
  });

  describe("a round read back", () => {
    const stored = ["[interviewer][EN] Welcome back", "[candidate][AR/EN] شكرا, thanks", "a line written by hand"];

    it("saves the stored lines byte for byte, followed by the new one", async () => {
      const { bridge } = start({ get_session: () => storedRound(11, stored) });
      await settle();
      await advance(10000);
      expect(saves(bridge)).toEqual([]);
      await deliver(bridge, "transcription-result", "Where did we stop?");
      await advance(4000);
      expect(saves(bridge)).toEqual([{ session_id: 11, transcripts: [...stored, "[interviewer][EN] Where did we stop?"] }]);
    });

    it("puts a result that came before the stored lines after them, and saves nothing until they are in", async () => {
      let answer: (value: unknown) => void = () => {};
      const { bridge, hook } = start({ get_session: () => new Promise((resolve) => (answer = resolve)) });
      await settle();
      await deliver(bridge, "transcription-result", "Early words");
      await advance(10000);
      expect(saves(bridge)).toEqual([]);
      await act(async () => answer(storedRound(11, stored)));
      await settle();
      expect(hook.result.current.base.transcriptLines()).toEqual([...stored, "[interviewer][EN] Early words"]);
      await advance(4000);
      expect(saves(bridge)).toHaveLength(1);
    });

    it("saves nothing for a round it could not read, so its stored lines are never replaced", async () => {
      const { bridge, hook } = start({ get_session: () => Promise.reject("Failed to fetch session 11: busy") });
      await settle();
      expect(hook.result.current.view.errorText).toBe("Failed to fetch session 11: busy");
      await deliver(bridge, "transcription-result", "Hello there");
      await advance(10000);
      hook.unmount();
      expect(saves(bridge)).toEqual([]);
    });

    it("sends the waiting save of the old round at once when another round arrives, and reads the new one after it", async () => {
      const { bridge, hook } = start({
        get_session: (args) => storedRound(args.sessionId as number, args.sessionId === 12 ? ["[candidate][EN] before"] : []),
      });
      await settle();
      await deliver(bridge, "transcription-result", "Last words of round eleven");
      await advance(1000);
      await deliver(bridge, "interview-context", ROUND_12);
      const order = commands(bridge);
      expect(order.indexOf("update_session_transcript")).toBeLessThan(order.lastIndexOf("get_session"));
      expect(saves(bridge)).toEqual([{ session_id: 11, transcripts: ["[interviewer][EN] Last words of round eleven"] }]);
      expect(hook.result.current.base.transcriptLines()).toEqual(["[candidate][EN] before"]);
      await advance(10000);
      expect(saves(bridge)).toHaveLength(1);
    });

    it.each([
      ["the view goes away", (hook: { unmount: () => void }) => hook.unmount()],
      ["the page is hidden", () => window.dispatchEvent(new Event("pagehide"))],
    ])("sends the waiting save at once when %s, and only once", async (_, leave) => {
      const { bridge, hook } = start({ get_session: () => storedRound(11, stored) });
      await settle();
      await deliver(bridge, "transcription-result", "Goodbye");
      await act(async () => leave(hook));
      await settle();
      expect(saves(bridge)).toEqual([{ session_id: 11, transcripts: [...stored, "[interviewer][EN] Goodbye"] }]);
      await advance(10000);
      expect(saves(bridge)).toHaveLength(1);
    });

    // The shell asks before a close from the desktop and closes the window
    // once every promise handed to waitUntil has settled.
    it("sends the waiting save at once when the shell asks before closing, and lets it wait for the core's answer", async () => {
      const stored11 = heldReply();
      const { bridge } = start({ get_session: () => storedRound(11, stored), update_session_transcript: () => stored11.promise });
      await settle();
      await deliver(bridge, "transcription-result", "Last words");
      const waited: Promise<unknown>[] = [];
      await act(async () => {
        window.dispatchEvent(
          new CustomEvent(SAVE_REQUEST_EVENT, { detail: { waitUntil: (saved: Promise<unknown>) => waited.push(saved) } }),
        );
      });
      expect(saves(bridge)).toEqual([{ session_id: 11, transcripts: [...stored, "[interviewer][EN] Last words"] }]);
      expect(waited).toHaveLength(1);
      let done = false;
      void waited[0]?.then(() => (done = true));
      await settle();
      expect(done).toBe(false);
      await act(async () => stored11.answer(null));
      await settle();
      expect(done).toBe(true);
      await advance(10000);
      expect(saves(bridge)).toHaveLength(1);
    });
  });

  describe("operations for the other overlay parts", () => {
    it("gives the recent window from the newest transcript, never with lines read back", async () => {
      const { bridge, hook } = start({ get_session: () => storedRound(11, ["[candidate][EN] from before"]) });
      await settle();
      await deliver(bridge, "transcription-result", "First");
      await advance(20000);
      await deliver(bridge, "transcription-result", "Second");
      const { base } = hook.result.current;
      expect(base.recentWindow(30000)).toBe("[interviewer][EN] First\n[interviewer][EN] Second");
      expect(base.recentWindow(10000)).toBe("[interviewer][EN] Second");
    });

    it("keeps the muted state it switched to when the core refuses", async () => {
      const { bridge, hook } = start({ set_transcription_muted: () => Promise.reject("not running") });
      await settle();
      act(() => hook.result.current.view.toggleMute());
      await settle();
      expect(calls(bridge, "set_transcription_muted")).toEqual([{ command: "set_transcription_muted", args: { muted: true } }]);
      expect(hook.result.current.base.muted).toBe(true);
      expect(hook.result.current.view.errorText).toBe("not running");
    });

    it("does not save lines the ending stored", async () => {
      const { bridge, hook } = start();
      await settle();
      await deliver(bridge, "transcription-result", "Thank you");
      act(() => hook.result.current.base.markSaved(11, hook.result.current.base.transcriptLines()));
      await advance(10000);
      expect(saves(bridge)).toEqual([]);
    });
  });
});
