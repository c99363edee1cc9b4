// The end of the interview: stop capture, have the core write the report and
// the round's summary, then close the overlay (the main window then shows the
// report). When the report cannot be written the round is ended without one
// (its transcript stored) and the overlay closes with no report id and the
// core's reason, which the main window tells. Each call is awaited before the
// next, and each names the round that Stop ended. A failed end or close
// leaves a banner and lets Stop run the whole sequence again.
//
// An end belongs to its round. The main window may open the next round while
// the report is written; the overlay then shows and records that round at
// once, and the end of the last one goes on out of sight: its close names its
// own round, which the core ends alone, and nothing of it (the end screen,
// Stop disabled, no autosave, its banner) reaches the round now shown.
//
// The flags live in useEndState, apart from the sequence, because the base
// must know which round is ending (no autosave of it meanwhile) before the
// sequence can be given the base:
//
//   const endState = useEndState();
//   const { base } = useOverlayBase(endState.endingRound, endState.begin);
//   const end = useEnding(base, endState, { questionIndex, questionScores, clearSuggestion });
import { useRef, useState } from "react";
import { errorText, invoke } from "../../bridge";
import type { OverlayBase } from "../overlayBase";
import { clampScores } from "../scoring/useScoring";

export interface EndState {
  /** The round whose end is under way (Stop disabled, not autosaved), or null. */
  endingRound: number | null;
  /** The round whose end screen is shown, or null. */
  splashRound: number | null;
  /** The end of `round` begins: under way, with its end screen. */
  begin: (round: number) => void;
  /** The end of `round` failed: it is under way no more, and its end screen goes. */
  fail: (round: number) => void;
  /** The end screen of `round` goes; its end stays under way. */
  hideSplash: (round: number) => void;
  /** Whether the end of `round` is under way or shown, as last set, in the same tick. */
  isEnding: (round: number) => boolean;
}

export function useEndState(): EndState {
  const [endingRound, setEndingRound] = useState<number | null>(null);
  const [splashRound, setSplashRound] = useState<number | null>(null);
  const endingNow = useRef<number | null>(null);
  const splashNow = useRef<number | null>(null);
  const setEnding = (value: number | null) => {
    endingNow.current = value;
    setEndingRound(value);
  };
  const setSplash = (value: number | null) => {
    splashNow.current = value;
    setSplashRound(value);
  };
  return {
    endingRound,
    splashRound,
    begin: (round) => {
      setEnding(round);
      setSplash(round);
    },
    fail: (round) => {
      if (endingNow.current === round) setEnding(null);
      if (splashNow.current === round) setSplash(null);
    },
    hideSplash: (round) => {
      if (splashNow.current === round) setSplash(null);
    },
    isEnding: (round) => endingNow.current === round || splashNow.current === round,
  };
}

export interface EndingInputs {
  questionIndex: number;
  questionScores: readonly number[];
  clearSuggestion: () => void;
}

export interface Ending {
  ending: boolean;
  endSplash: boolean;
  endInterview: () => Promise<void>;
}

interface ReportAnswer {
  report_id: number;
}

export function useEnding(
  base: Pick<
    OverlayBase,
    "context" | "showError" | "stopCapture" | "clearListening" | "transcriptLines" | "markSaved" | "showsRound"
  >,
  endState: EndState,
  inputs: EndingInputs,
): Ending {
  async function endInterview() {
    const context = base.context;
    if (!context || endState.isEnding(context.session_id)) return;
    const sessionId = context.session_id;
    endState.begin(sessionId);
    base.showError(null);
    inputs.clearSuggestion();
    const ids = { candidateId: context.candidate_id, roleId: context.role_id, sessionId };
    const close = (ended: { reportId: number } | { reportId: null; reportError: string }) =>
      invoke("close_interview_overlay", { ...ended, ...ids });
    // What the round holds now, in case the next round is shown before the
    // stop below is back (its lines then replace these on screen).
    const linesAtStop = base.transcriptLines();
    try {
      await base.stopCapture();
      base.clearListening();
      const lines = base.showsRound(sessionId) ? base.transcriptLines() : linesAtStop;
      const scores = clampScores(inputs.questionScores);
      let report: ReportAnswer;
      try {
        report = await invoke<ReportAnswer>("generate_interview_report", {
          sessionId: String(sessionId),
          transcript: lines.join("\n"),
          scores,
        });
      } catch (reason) {
        console.error("UI: report generation failed", reason);
        await invoke("end_interview_session", {
          input: {
            session_id: sessionId,
            transcripts: lines,
            scores,
            current_question_index: inputs.questionIndex,
          },
        });
        await close({ reportId: null, reportError: errorText(reason) });
        return;
      }
      base.markSaved(sessionId, lines);
      try {
        await invoke("generate_session_summary", { sessionId: String(sessionId) });
      } catch (reason) {
        console.error("UI: session summary generation failed", reason);
      }
      await close({ reportId: report.report_id });
    } catch (reason) {
      // Told where the round is shown. Once the overlay shows the next round
      // the failure is only logged: the round stays in progress, and the
      // main window continues it.
      if (base.showsRound(sessionId)) base.showError(errorText(reason));
      else console.error(`UI: the end of session ${sessionId} failed`, errorText(reason));
      endState.fail(sessionId);
    } finally {
      endState.hideSplash(sessionId);
    }
  }

  const shown = base.context?.session_id;
  return {
    ending: shown !== undefined && endState.endingRound === shown,
    endSplash: shown !== undefined && endState.splashRound === shown,
    endInterview,
  };
}
