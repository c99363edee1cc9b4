// The report view's data, its one-at-a-time commands, its own toast and error
// line, and the export the board asks for by leaving the candidate's id in
// session storage.
//
// Each load takes a number when it starts and applies its reply only while
// that number is the latest, so a reply for a route the view has left never
// lands.
import { useCallback, useEffect, useRef, useState } from "react";
import { errorText, invoke } from "../../bridge";
import type { Role } from "../records";
import { AUTO_EXPORT_REPORT_KEY } from "../role/pipeline/pipelineActions";
import type { ReportTarget } from "../routes";
import { initialDecisionChoice } from "./reportFacts";
import type { QuestionRating } from "./reportReading";
import type { CandidateReportPayload, ReportSession } from "./reportRecords";

export const REPORT_TOAST_MS = 2500;

/** Whether the board left this candidate's id for one export; the key goes either way for that candidate. */
function takeAutoExport(candidateId: number): boolean {
  try {
    if (window.sessionStorage.getItem(AUTO_EXPORT_REPORT_KEY) !== String(candidateId)) return false;
    window.sessionStorage.removeItem(AUTO_EXPORT_REPORT_KEY);
    return true;
  } catch {
    return false;
  }
}

function reportRequest({ roleId, candidateId, sessionId }: ReportTarget) {
  // Session 0 names no round: the latest one is meant.
  return sessionId ? invoke<CandidateReportPayload>("get_session_report", { roleId, candidateId, sessionId })
    : invoke<CandidateReportPayload>("get_candidate_report", { roleId, candidateId });
}

/** The round's rubric scores. Without them its questions show no score, which is no reason to fail the report. */
function ratingsRequest(sessionId: number): Promise<QuestionRating[]> {
  return invoke<QuestionRating[] | null>("get_session_rubric_scores", { sessionId }).then(
    (ratings) => ratings ?? [],
    () => [],
  );
}

/** The report with its round's rubric scores: the round is known only once the report names it. */
async function reportWithRatings(target: ReportTarget): Promise<[CandidateReportPayload, QuestionRating[]]> {
  const report = await reportRequest(target);
  return [report, await ratingsRequest(report.session.id)];
}

export function useReportView(target: ReportTarget) {
  const { roleId, candidateId, sessionId } = target;
  const [payload, setPayload] = useState<CandidateReportPayload | null>(null);
  const [ratings, setRatings] = useState<QuestionRating[]>([]);
  const [moveTargets, setMoveTargets] = useState<Role[]>([]);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const [toast, setToast] = useState<string | null>(null);
  const [busy, setBusyState] = useState(false);
  const [notes, setNotes] = useState("");
  const [decisionChoice, setDecisionChoice] = useState("Yes");
  const [followUp, setFollowUp] = useState("");
  const [autoExport, setAutoExport] = useState(false);
  const busyRef = useRef(false);
  const loads = useRef(0);
  const toastTimer = useRef<number | undefined>(undefined);

  useEffect(() => {
    const tag = ++loads.current;
    if (takeAutoExport(candidateId)) setAutoExport(true);
    setLoading(true);
    setError(null);
    Promise.all([reportWithRatings({ roleId, candidateId, sessionId }), invoke<Role[]>("list_roles", { includeClosed: false })])
      .then(([[report, reportRatings], roles]) => {
        if (tag !== loads.current) return;
        setPayload(report);
        setRatings(reportRatings);
        setMoveTargets(roles.filter((role) => role.status === "active" && role.id !== roleId));
        setNotes(report.session.manager_notes ?? "");
        setDecisionChoice(initialDecisionChoice(report.session.decision));
        setFollowUp(report.session.follow_up_at ?? "");
      })
      .catch((reason: unknown) => {
        if (tag === loads.current) setError(errorText(reason));
      })
      .finally(() => {
        if (tag === loads.current) setLoading(false);
      });
    return () => {
      loads.current += 1;
    };
  }, [roleId, candidateId, sessionId]);

  useEffect(() => () => window.clearTimeout(toastTimer.current), []);

  const showToast = useCallback((text: string) => {
    window.clearTimeout(toastTimer.current);
    setToast(text);
    toastTimer.current = window.setTimeout(() => setToast(null), REPORT_TOAST_MS);
  }, []);

  const setBusy = useCallback((next: boolean) => {
    busyRef.current = next;
    setBusyState(next);
  }, []);

  /** Runs one command at a time; a refusal goes to the error line. Resolves whether the work succeeded. */
  const run = useCallback(
    async (work: () => Promise<void>): Promise<boolean> => {
      if (busyRef.current) return false;
      setBusy(true);
      setError(null);
      try {
        await work();
        return true;
      } catch (reason) {
        setError(errorText(reason));
        return false;
      } finally {
        setBusy(false);
      }
    },
    [setBusy],
  );

  const replaceSession = useCallback((session: ReportSession) => {
    setPayload((current) => (current ? { ...current, session } : current));
  }, []);

  /** The board's one export is used once. */
  const autoExportDone = useCallback(() => setAutoExport(false), []);

  return {
    payload,
    ratings,
    moveTargets,
    loading,
    error,
    setError,
    toast,
    showToast,
    busy,
    run,
    replaceSession,
    notes,
    setNotes,
    decisionChoice,
    setDecisionChoice,
    followUp,
    setFollowUp,
    autoExport,
    autoExportDone,
  };
}

export type ReportViewState = ReturnType<typeof useReportView>;
