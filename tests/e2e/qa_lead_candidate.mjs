// The team most report tests start from: Ada as the active admin, the role
// "QA Lead" and its candidate Dana Li, whose resume and other fields a test
// may set.
export async function seedQaLeadCandidate(invoke, candidateFields = {}) {
  await invoke("upsert_user_profile", { input: { name: "Ada", email: "ada@example.com", role: "admin" } });
  const role = await invoke("create_role", {
    input: { title: "QA Lead", seniority: "Senior", jd_text: "Own the test strategy.", primary_language: "en" },
  });
  const candidate = await invoke("create_candidate", {
    input: {
      role_id: role.id, name: "Dana Li", email: "dana@example.com", resume_text: "Ten years of Playwright suites.",
      ...candidateFields,
    },
  });
  return { role, candidate };
}

// A round of the candidate with its transcript saved: its id, and the lines.
export async function transcribedRound(
  invoke,
  candidateId,
  lines = ["Interviewer: Tell me about flaky tests.", "Candidate: I quarantine them first."],
) {
  const { session_id: sessionId } = await invoke("start_interview_session", { candidateId });
  await invoke("update_session_transcript", { input: { session_id: sessionId, transcripts: lines } });
  return { sessionId, lines };
}
