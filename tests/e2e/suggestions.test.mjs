import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { launchAgainstFakeAiService } from "./fake_ai_service.mjs";

describe("next-question suggestions during a round", () => {
  let app;
  const invoke = (command, args) => app.invoke(command, args);
  before(async () => {
    app = await launchAgainstFakeAiService();
  });
  after(async () => {
    await app?.close();
  });

  test("a warmed round suggests a question, which is marked asked and listed in the round's history", async () => {
    await invoke("upsert_user_profile", { input: { name: "Ada", email: "ada@example.com", role: "admin" } });
    const role = await invoke("create_role", {
      input: { title: "QA Lead", seniority: "Senior", jd_text: "Own the test strategy.", primary_language: "en" },
    });
    const candidate = await invoke("create_candidate", {
      input: { role_id: role.id, name: "Dana", email: "", resume_text: "Ten years of Playwright suites.",
               resume_file_path: "" },
    });
    const context = await invoke("start_interview_session", { candidateId: candidate.id });
    const sessionId = String(context.session_id);

    assert.equal(await invoke("warm_suggestion_cache", { sessionId }), null);
    const suggestion = await invoke("suggest_next_question", {
      sessionId,
      recentTranscript: "Interviewer: Tell me about flaky tests.\nCandidate: I quarantine them first.",
      previousSessionsSummary: "",
      elapsedMinutes: 2,
    });
    assert.deepEqual(suggestion, {
      question: "How do you keep a suite of a thousand tests from flaking?",
      rationale: "The resume claims ten years of suites without naming a flake rate.",
      category: "deep_dive",
      current_topic: "Testing: flaky suites",
      exhausted: false,
      difficulty: "Deep-Dive",
      follow_up_style: "Probe deeper",
      focus_area: "Test strategy",
      expected_answer_traits: ["quarantines before fixing", "measures the flake rate"],
      phase: "about_candidate",
      minutes_elapsed: 2,
      minutes_remaining: 13,
      target_duration_minutes: 15,
      pacing_note: "",
    });
    assert.deepEqual(Object.keys(suggestion), ["question", "rationale", "category", "current_topic", "exhausted",
      "difficulty", "follow_up_style", "focus_area", "expected_answer_traits", "phase", "minutes_elapsed",
      "minutes_remaining", "target_duration_minutes", "pacing_note"]);
    const sent = JSON.parse(app.service.requests.at(-1).body);
    assert.equal(sent.temperature, 0.35);
    assert.equal(sent.messages[0].content, "You are an expert technical interviewer. Return only valid JSON.");
    assert.match(sent.messages[1].content, /CANDIDATE: Dana \| DISPLAY ROLE: QA Lead \| LEVEL: Senior/);
    assert.match(sent.messages[1].content,
      /RECENT CONVERSATION:\nInterviewer: Tell me about flaky tests\.\nCandidate: I quarantine them first\.\n/);

    assert.equal(await invoke("record_question_asked", { sessionId, questionText: suggestion.question }), null);
    const history = await invoke("list_question_history", { sessionId });
    assert.equal(history.length, 1);
    assert.match(history[0].at, /^\d+$/);
    assert.deepEqual({ ...history[0], at: "" }, {
      text: suggestion.question, status: "asked", at: "", rationale: suggestion.rationale, category: "deep_dive",
    });
  });
});
