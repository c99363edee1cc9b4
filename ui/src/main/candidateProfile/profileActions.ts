// The commands of the candidate profile view. Each runs through the view's
// one-at-a-time runner; those that return the candidate replace it in place,
// the others reload the profile. Archiving the candidate and ending a round
// early ask first, through `confirm`.
import { invoke } from "../../bridge";
import type { Confirmation } from "../../shell/confirmation/useConfirmation";
import { openMailLink } from "../openMailLink";
import { navigate } from "../useMainShell";
import { profileHash, reportHash } from "../routes";
import { latestRound, readInputScore, SCORE_RANGE_ERROR, type StartRoundFields } from "./profileFacts";
import type { CandidateProfilePayload, InterviewContext, ProfileCandidate, ProfileSession } from "./profileRecords";
import { rejectionMailLink } from "./rejectionMail";
import type { CandidateProfileState } from "./useCandidateProfile";

export type FinalDecision = "hire" | "reject" | "more_info";

export function profileActions(
  state: CandidateProfileState,
  payload: CandidateProfilePayload,
  setError: (text: string | null) => void,
  confirm: Confirmation["confirm"],
) {
  const { run, load, replaceCandidate, toast, changed, roleId, candidateId } = state;
  const { candidate, sessions, role } = payload;

  const replacing = (command: string, args: Record<string, unknown>, message: string, afterwards?: () => void) =>
    run(async () => {
      replaceCandidate(await invoke<ProfileCandidate>(command, args));
      toast(message);
      afterwards?.();
    });

  const openOverlay = async (ctx: InterviewContext) => {
    await invoke("open_interview_overlay", { ctx });
  };

  return {
    saveProfile: (name: string, email: string) =>
      replacing(
        "update_candidate_profile",
        { input: { candidate_id: candidateId, name, email, profile_json: candidate.profile_json || "{}" } },
        "Profile updated",
      ),

    toggleRejected: () =>
      candidate.status === "rejected"
        ? replacing("unreject_candidate", { candidateId }, "Candidate returned to Active", changed)
        : replacing("reject_candidate", { candidateId }, "Candidate rejected", changed),

    toggleArchived: async () => {
      if (candidate.is_archived) return replacing("unarchive_candidate", { candidateId }, "Candidate unarchived", changed);
      if (!(await confirm("archiveCandidate", { name: candidate.name }))) return false;
      return replacing("archive_candidate", { candidateId }, "Candidate archived", changed);
    },

    startRound: (fields: StartRoundFields, showError: (text: string | null) => void) =>
      run(async () => {
        const interviewer = fields.interviewer.trim();
        const ctx = await invoke<InterviewContext>("start_interview_session", {
          candidateId,
          sessionType: fields.sessionType,
          interviewerName: interviewer === "" ? null : interviewer,
          suggestionLanguage: fields.suggestionLanguage,
          plannedDurationMinutes: fields.lengthMinutes,
        });
        await openOverlay(ctx);
      }, { showError }),

    resumeRound: (session: ProfileSession) =>
      run(async () => openOverlay(await invoke<InterviewContext>("resume_interview_session", { sessionId: session.id }))),

    endRound: async (session: ProfileSession) => {
      if (!(await confirm("endRoundEarly", { number: session.session_number }))) return;
      if (await run(() => invoke("end_interview_early", { sessionId: session.id }).then(() => undefined))) {
        await load();
        toast("Session ended early");
      }
    },

    setRoundArchived: async (session: ProfileSession, archived: boolean) => {
      const command = archived ? "archive_session" : "restore_session";
      if (await run(() => invoke(command, { sessionId: session.id }).then(() => undefined))) await load();
    },

    viewReport: (session: ProfileSession) => navigate(reportHash(roleId, candidateId, session.id)),

    decide: async (decision: FinalDecision) => {
      const sent = () => invoke("set_candidate_final_decision", { input: { candidate_id: candidateId, decision } });
      if (await run(() => sent().then(() => undefined))) {
        await load();
        changed();
        toast(`Final decision: ${decision.replace(/_/g, " ")}`);
      }
    },

    submitInput: async (scoreText: string, decision: string, notes: string) => {
      const score = readInputScore(scoreText);
      if (score === null) {
        setError(SCORE_RANGE_ERROR);
        return false;
      }
      const input = { candidate_id: candidateId, score, decision, notes };
      if (!(await run(() => invoke("submit_candidate_input", { input }).then(() => undefined)))) return false;
      await load();
      toast("Your input was saved");
      return true;
    },

    saveNotes: (notes: string) =>
      replacing(
        "update_candidate_manager_notes",
        { input: { candidate_id: candidateId, manager_notes: notes } },
        "Manager notes saved",
      ),

    saveFollowUp: async (followUpAt: string) => {
      const latest = latestRound(sessions);
      if (!latest) {
        setError("Start an interview session before scheduling a follow-up.");
        return false;
      }
      const input = { session_id: latest.id, follow_up_at: followUpAt };
      if (!(await run(() => invoke("schedule_report_follow_up", { input }).then(() => undefined)))) return false;
      await load();
      toast("Follow-up saved");
      return true;
    },

    // The view goes away with the route, so it stays busy after a move.
    moveTo: (newRoleId: number) =>
      run(async () => {
        await invoke("move_candidate_to_role", { input: { candidate_id: candidateId, new_role_id: newRoleId } });
        navigate(profileHash(newRoleId, candidateId));
      }, { keepBusy: true }),

    sendRejectionEmail: async () => {
      const latest = latestRound(sessions);
      const sent = await run(async () => {
        if (latest) {
          await invoke("update_report_decision", { input: { session_id: latest.id, decision: "No", overridden: true } });
        }
        if (candidate.status !== "rejected") {
          replaceCandidate(await invoke<ProfileCandidate>("reject_candidate", { candidateId }));
          changed();
        }
      });
      if (!sent) return;
      const opened = await openMailLink(rejectionMailLink(candidate.name, candidate.email, role.title));
      await load();
      // After the reload, which clears the error line.
      if (!opened) setError(`${candidate.name} was rejected, but no mail program opened the message`);
    },

    exportProfile: async () => {
      if (await run(() => invoke("authorize_action", { action: "export_reports" }).then(() => undefined))) window.print();
    },

    downloadResume: () =>
      run(async () => {
        toast(`Saved to ${await invoke<string>("download_candidate_resume", { candidateId })}`);
      }),
  };
}

export type ProfileActions = ReturnType<typeof profileActions>;
