// A stand-in for the hosted AI chat service on 127.0.0.1: answers each chat
// request with a canned JSON document chosen by what the prompt asks for
// (the resume analysis, the round's questions, a rubric, the next question of
// a running round, or else a role profile).
import { createServer } from "node:http";
import { closeServer } from "./http_server.mjs";
import { closeAll, launchInOwnHome } from "./driver.mjs";

const profile = {
  role_category: "technical_engineering",
  seniority_level: "senior",
  primary_skills: ["Playwright"],
  question_complexity: "hands_on_technical",
};

const questions = {
  questions: Array.from({ length: 12 }, (_, i) => ({
    id: `q${i + 1}`,
    text: `How would you test feature ${i + 1}?`,
    category: i < 4 ? "screening" : i < 10 ? "deep_dive" : "behavioral",
    focus_area: "testing",
    expected_depth: "10_min",
    follow_up_probes: ["Why?"],
    resume_connection: "",
  })),
};

const rubric = {
  categories: [
    { name: "Craft", weight: 0.4, criteria: ["tests"], "1_star": "p", "3_star": "o", "5_star": "e" },
  ],
};

// What a skeptical reviewer makes of a QA lead's resume against the role.
const resumeAnalysis = {
  overall_fit_score: 0.68,
  match_percentage: 68,
  fit_category: "good_match",
  experience_level: "senior",
  experience_level_confidence: "medium",
  role_family: "Quality engineering",
  role_dna: {
    summary: "Owns the test strategy of a product team.",
    domain: "Software quality",
    core_activities: [
      { activity: "Own the test strategy", importance: "non_negotiable", evidence_strength: "strong",
        evidence_quote: "Led the test strategy for a payments platform", score: 1.0,
        skeptical_reading: "Led may mean documented." },
      { activity: "Mentor testers", importance: "important", evidence_strength: "weak",
        evidence_quote: "NOT FOUND", score: 0.35, skeptical_reading: "No team named." },
    ],
    tools_required: ["Playwright", "CI"],
    must_haves: ["Test strategy ownership"],
  },
  hard_skills_verified: [
    { skill: "Playwright", claimed_level: "expert", evidence_strength: "strong",
      evidence_quote: "Ten years of Playwright suites", skeptical_reading: "Playwright is younger than ten years.",
      verification_question: "How do you keep a suite of a thousand tests from flaking?" },
  ],
  tools_found: [{ tool: "Playwright", context: "Ten years of Playwright suites", proficiency: "expert" }],
  tools_missing: ["CI"],
  gaps: [{ gap: "Mentoring", role_importance: "important", recoverability: "high",
           interview_focus: "Ask for a tester they coached" }],
  red_flags: [{ flag: "Overstated tenure", evidence: "Ten years of Playwright suites", severity: "medium",
                actual_assessment: "Likely counts earlier tools." }],
  hidden_strengths: [{ strength: "Payments domain", evidence: "payments platform", value: "Knows audited releases" }],
  focus_areas: ["Mentoring", "CI pipelines"],
  interview_strategy: { confidence_level: "medium", focus_areas: ["Mentoring"] },
  seniority_assessment: { calculated_level: "senior", evidence: "Led the test strategy", confidence: "medium",
                          years_experience: 8 },
  transferable_skills: [],
  domain_mismatch: { candidate_domain: "Payments", role_domain: "Software quality", severity: "low",
                     reasoning: "Same craft", gaps: [], mitigating_factors: [] },
  overqualification_check: { is_overqualified: false, reasoning: "", risk: "", mitigation: "" },
};

// The reports of a finished round and of a candidate's rounds.
const interviewReport = {
  overall_score: 4,
  technical: { score: 4, note: "Quarantines flaky tests before fixing them." },
  communication: { score: 5, note: "Clear" },
  culture_fit: 3,
  key_strengths: ["Test triage"],
  key_weaknesses: ["CI pipelines"],
  resume_vs_reality_gaps: [],
  decision: "Strong Hire",
  rationale: "Knows how to keep a suite trustworthy.",
  key_moments: ["Explained quarantining flaky tests"],
};

const sessionSummary = { bullets: ["Covered flaky tests", "Claims ten years of Playwright"] };

// Its notable details and its recommendation come in the language the prompt
// asks for, so a test can tell an Arabic report from an English one.
const holisticReport = (prompt) => {
  const arabic = prompt.startsWith("Write every narrative field in Arabic.");
  return {
    summary: "Strong tester across both rounds.",
    notable_details: [arabic ? "يعزل الاختبارات غير المستقرة" : "Quarantines flaky tests"],
    conflicting_feedback: [],
    focus_areas: ["CI pipelines"],
    common_feedback: ["Clear communicator"],
    overall_recommendation: arabic ? "يوصى بتوظيفه قائدا للجودة." : "Hire for the QA lead role.",
  };
};

const comparison = { insight: "Scores held at 4; grow CI pipeline depth." };

// The next question of a running round, as the model answers it.
const nextQuestion = {
  question: "How do you keep a suite of a thousand tests from flaking?",
  rationale: "The resume claims ten years of suites without naming a flake rate.",
  category: "deep_dive",
  focus_area: "Test strategy",
  expected_answer_traits: ["quarantines before fixing", "measures the flake rate"],
  current_topic: "Testing: flaky suites",
  difficulty: "Deep-Dive",
  follow_up_style: "Probe deeper",
  pacing_note: "",
};

// `changes.nextQuestion`, `changes.report` and `changes.resumeAnalysis` replace
// members of those answers.
function answerFor(prompt, changes) {
  if (prompt.includes("Suggest ONE next question")) return { ...nextQuestion, ...changes.nextQuestion };
  if (prompt.includes("You are a meticulous senior hiring SME")) return { ...resumeAnalysis, ...changes.resumeAnalysis };
  if (prompt.includes("generate a final hiring report")) return { ...interviewReport, ...changes.report };
  if (prompt.includes("Summarize this interview session in 3-5 bullets")) return sessionSummary;
  if (prompt.includes("Compile a hiring-panel report for")) return holisticReport(prompt);
  if (prompt.includes("Compare these interview sessions for the same candidate")) return comparison;
  if (prompt.includes("Generate exactly 12 interview questions")) return questions;
  if (prompt.includes("weighted scoring rubric")) return rubric;
  return profile;
}

// `beforeAnswer(prompt)`, when given, is awaited before each answer, so a
// test can hold one back while it looks at what the application shows
// meanwhile; `changes` alter some answers (see answerFor).
export async function startFakeAiService({ beforeAnswer, changes = {} } = {}) {
  const requests = [];
  const server = createServer((request, response) => {
    let body = "";
    request.on("data", (chunk) => (body += chunk));
    request.on("end", async () => {
      requests.push({ path: request.url, body });
      const prompt = JSON.parse(body).messages.at(-1).content;
      await beforeAnswer?.(prompt);
      const reply = { choices: [{ message: { role: "assistant", content: JSON.stringify(answerFor(prompt, changes)) } }] };
      response.writeHead(200, { "Content-Type": "application/json" });
      response.end(JSON.stringify(reply));
    });
  });
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  return {
    baseUrl: `http://127.0.0.1:${server.address().port}`,
    requests,
    close: () => closeServer(server),
  };
}

// The application in a home of its own, talking to a fake AI service of its
// own; close() ends both. `env` goes to the application, the other options
// to the service.
export async function launchAgainstFakeAiService({ env = {}, ...options } = {}) {
  const service = await startFakeAiService(options);
  try {
    const app = await launchInOwnHome({ ...env, QUOREL_AI_BASE_URL: service.baseUrl, QUOREL_AI_API_KEY: "e2e-key" });
    return {
      ...app,
      service,
      close: () => closeAll(app, service),
    };
  } catch (failure) {
    await service.close();
    throw failure;
  }
}
