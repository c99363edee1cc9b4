import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { invokeFromPage } from "./driver.mjs";
import { launchAgainstFakeAiService } from "./fake_ai_service.mjs";

describe("the AI reports of a candidate's rounds", () => {
  let app;
  const invoke = (command, args) => app.invoke(command, args);
  before(async () => {
    app = await launchAgainstFakeAiService();
  });
  after(async () => {
    await app?.close();
  });

  // A started round of the candidate whose transcript holds lines.
  async function roundWith(candidateId, lines) {
    const context = await invoke("start_interview_session", { candidateId });
    await invoke("update_session_transcript", { input: { session_id: context.session_id, transcripts: lines } });
    return context.session_id;
  }

  test("a round's report and summary are stored, then its candidate's rounds are reported on and compared", async () => {
    await invoke("upsert_user_profile", { input: { name: "Ada", email: "ada@example.com", role: "admin" } });
    const role = await invoke("create_role", {
      input: { title: "QA Lead", seniority: "Senior", jd_text: "Own the test strategy.", primary_language: "en" },
    });
    const candidate = await invoke("create_candidate", {
      input: { role_id: role.id, name: "Dana", email: "", resume_text: "Ten years of Playwright suites.",
               resume_file_path: "" },
    });

    const lines = ["Interviewer: Tell me about flaky tests.", "Candidate: I quarantine them first."];
    const first = await roundWith(candidate.id, lines);
    const report = await invoke("generate_interview_report", {
      sessionId: String(first), transcript: lines.join("\n"), scores: [4, 3],
    });
    assert.equal(report.report_id, first);
    assert.equal(report.decision, "Strong Yes");
    assert.deepEqual(report.culture_fit, { score: 3, note: "" });
    let round = await invoke("get_session", { sessionId: first });
    assert.equal(round.status, "completed");
    assert.equal(round.decision, "Strong Yes");
    assert.equal(round.transcript_summary, "• Explained quarantining flaky tests");
    assert.deepEqual(JSON.parse(round.transcript_json), lines);
    assert.equal(JSON.parse(round.final_scores_json).overall, 4);

    const summary = await invoke("generate_session_summary", { sessionId: String(first) });
    assert.equal(summary, "• Covered flaky tests\n• Claims ten years of Playwright");
    round = await invoke("get_session", { sessionId: first });
    assert.equal(round.previous_session_summary, summary);

    const second = await roundWith(candidate.id, ["Interviewer: And CI?", "Candidate: Some Jenkins."]);
    await invoke("generate_interview_report", { sessionId: String(second), transcript: "", scores: [4] });

    const holistic = await invoke("generate_holistic_report", {
      candidateId: candidate.id, language: " AR ", sessionId: null,
    });
    assert.equal(holistic.language, "ar");
    assert.equal(holistic.candidate_name, "Dana");
    assert.equal(holistic.role_title, "QA Lead");
    assert.equal(holistic.summary, "Strong tester across both rounds.");
    assert.deepEqual(holistic.conflicting_feedback, ["R1 Strong Yes · R2 Strong Yes"]);
    assert.deepEqual(holistic.rounds.map((r) => [r.session_id, r.session_number, r.score]),
      [[first, 1, 4], [second, 2, 4]]);
    const holisticPrompt = JSON.parse(app.service.requests.at(-1).body).messages.at(-1).content;
    assert.match(holisticPrompt, /^Write every narrative field in Arabic\./);
    assert.match(holisticPrompt, /"Candidate: Some Jenkins\."/);

    const insight = await invoke("compare_interview_sessions", { sessionIds: [first, second] });
    assert.equal(insight, "Scores held at 4; grow CI pipeline depth.");
    assert.deepEqual(await invokeFromPage(app.driver, "compare_interview_sessions", { sessionIds: [first] }),
      { ok: false, error: "Select at least two sessions" });
  });
});
