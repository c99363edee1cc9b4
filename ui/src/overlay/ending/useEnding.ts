// The end of the interview: stop capture, have the core write the report and
// the round's summary, then close the overlay (the main window then shows the
// report). When the report cannot be written the round is ended without one
// (its transcript stored) and the overlay closes with no report id and the
// core's reason, which the main window tells. Each call is awaited before the
// next. A failed end or close leaves a banner and lets Stop run the whole
// sequence again.
//
// The flags live in useEndState, apart from the sequence, because the base
// must know `ending` (no autosave while the interview ends) before the
// sequence can be given the base:
//
//   const endState = useEndState();
//   const { base } = useOverlayBase(endState.ending);
//   const end = useEnding(base, endState, { questionIndex, questionScores, clearSuggestion });
import { useRef, useState } from "react";
import { errorText, invoke } from "../../bridge";
import type { OverlayBase } from "../overlayBase";
import { clampScores } from "../scoring/useScoring";

export interface EndState {
  /** The end is under way; Stop is disabled and the transcript is not autosaved. */
  ending: boolean;
  /** The end screen is shown. */
  endSplash: boolean;
  setEnding: (value: boolean) => void;
  setEndSplash: (value: boolean) => void;
  /** Reads the flags as last set, in the same tick, before any render. */
  isEndingNow: () => boolean;
}

export function useEndState(): EndState {
  const [ending, setEndingState] = useState(false);
  const [endSplash, setEndSplashState] = useState(false);
  const endingNow = useRef(false);
  const splashNow = useRef(false);
  return {
    ending,
    endSplash,
    setEnding: (value) => {
      endingNow.current = value;
      setEndingState(value);
    },
    setEndSplash: (value) => {
      splashNow.current = value;
      setEndSplashState(value);
    },
    isEndingNow: () => endingNow.current || splashNow.current,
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
    "context" | "showError" | "stopCapture" | "clearListening" | "transcriptLines" | "markSaved"
  >,
  endState: EndState,
  inputs: EndingInputs,
): Ending {
  async function endInterview() {
    const context = base.context;
    if (!context || endState.isEndingNow()) return;
    endState.setEnding(true);
    endState.setEndSplash(true);
    base.showError(null);
    inputs.clearSuggestion();
    const sessionId = context.session_id;
    const ids = { candidateId: context.candidate_id, roleId: context.role_id };
    const close = (ended: { reportId: number } | { reportId: null; reportError: string }) =>
      invoke("close_interview_overlay", { ...ended, ...ids });
    try {
      await base.stopCapture();
      base.clearListening();
      const lines = base.transcriptLines();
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
      base.markSaved(lines);
      try {
        await invoke("generate_session_summary", { sessionId: String(sessionId) });
      } catch (reason) {
        console.error("UI: session summary generation failed", reason);
      }
      await close({ reportId: report.report_id });
    } catch (reason) {
      base.showError(errorText(reason));
      endState.setEnding(false);
    } finally {
      endState.setEndSplash(false);
    }
  }

  return { ending: endState.ending, endSplash: endState.endSplash, endInterview };
}
