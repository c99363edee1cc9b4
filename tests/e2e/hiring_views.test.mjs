import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { launchAgainstFakeAiService } from "./fake_ai_service.mjs";

describe("the hiring views over a role with a scored round", () => {
  let app;
  const invoke = (command, args) => app.invoke(command, args);
  before(async () => {
    app = await launchAgainstFakeAiService();
  });
  after(async () => {
    await app?.close();
  });

  test("the dashboard, the pipeline, the hiring report and the comparison show the role's candidates and scores", async () => {
    await invoke("upsert_user_profile", { input: { name: "Ada", email: "ada@example.com", role: "admin" } });
    const role = await invoke("create_role", {
      input: { title: "QA Lead", seniority: "Senior", jd_text: "Own the test strategy.", hiring_target: 2 },
    });
    const newCandidate = (name) => invoke("create_candidate", {
      input: { role_id: role.id, name, email: "", resume_text: "", resume_file_path: "" },
    });
    const dana = await newCandidate("Dana");
    const omar = await newCandidate("Omar");

    const round = await invoke("start_interview_session", { candidateId: dana.id });
    for (const [question, score] of [["Tell me about flaky tests.", 4], ["How do you pick what to automate?", 5]]) {
      await invoke("save_rubric_score", { sessionId: round.session_id, questionText: question,
                                          category: "Technical", score });
    }
    await invoke("end_interview_session", {
      input: { session_id: round.session_id, transcripts: ["Interviewer: Hello."], scores: [4, 5],
               current_question_index: 2 },
    });

    const dashboard = await invoke("get_main_dashboard", {});
    assert.equal(dashboard.overview.active_roles, 1);
    assert.equal(dashboard.overview.active_candidates, 2);
    const listed = dashboard.roles.find((entry) => entry.role.id === role.id);
    assert.equal(listed.role.title, "QA Lead");
    assert.equal(listed.total_candidates, 2);
    assert.equal(listed.completed_candidates, 1);

    const pipeline = await invoke("get_role_pipeline_dashboard", { roleId: role.id });
    assert.deepEqual(pipeline.stats, { not_started: 1, in_progress: 0, pending_review: 0, completed: 1 });
    const byName = Object.fromEntries(pipeline.candidates.map((entry) => [entry.name, entry]));
    assert.equal(byName.Dana.session_id, round.session_id);
    assert.equal(byName.Omar.session_id ?? null, null);

    const report = await invoke("generate_role_report", { roleId: role.id });
    assert.equal(report.role_title, "QA Lead");
    assert.deepEqual([report.total_candidates, report.active_candidates, report.archived_candidates],
      [2, 2, 0]);
    assert.deepEqual(report.candidates.map((entry) => [entry.name, entry.pipeline_stage]).sort(),
      [["Dana", "completed"], ["Omar", "not_started"]]);

    const comparison = await invoke("get_candidate_comparison_data", { roleId: role.id });
    assert.deepEqual(comparison.map((entry) => entry.name), ["Dana", "Omar"]);
    assert.equal(comparison[0].sessions.length, 1);
    assert.equal(comparison[0].overall_rubric.technical, 4.5);
    assert.equal(comparison[0].overall_rubric.final_score, 4.5);
    assert.equal(comparison[0].decision, "Strong Hire");
    assert.deepEqual(comparison[1].sessions, []);
  });
});
