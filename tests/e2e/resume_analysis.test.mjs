import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { launchAgainstFakeAiService } from "./fake_ai_service.mjs";
import { pdfWithLines } from "./resume_files.mjs";

describe("a resume from upload to its analysis", () => {
  let app;
  const invoke = (command, args) => app.invoke(command, args);
  before(async () => {
    app = await launchAgainstFakeAiService();
  });
  after(async () => {
    await app?.close();
  });

  test("an uploaded PDF is parsed, analysed against the role and the reply is what the candidate keeps", async () => {
    await invoke("upsert_user_profile", { input: { name: "Ada", email: "ada@example.com", role: "admin" } });
    const role = await invoke("create_role", {
      input: { title: "QA Lead", seniority: "Senior", jd_text: "Own the test strategy and mentor testers." },
    });
    const candidate = await invoke("create_candidate", {
      input: { role_id: role.id, name: "Dana", email: "", resume_text: "", resume_file_path: "" },
    });
    const id = String(candidate.id);

    const pdf = pdfWithLines(["Dana Li, QA Lead", "Ten years of Playwright suites",
                              "Led the test strategy for a payments platform"]);
    const stored = await invoke("upload_resume_file", {
      candidateId: id, fileName: "Dana Li CV.pdf", fileBytes: Array.from(pdf),
    });
    assert.equal(stored, join(app.home, "data", "com.quorel.copilot", "uploads", "resumes", `${id}_Dana_Li_CV.pdf`));
    assert.deepEqual(readFileSync(stored), pdf);

    const text = await invoke("parse_resume_file", { candidateId: id });
    assert.match(text, /Dana Li, QA Lead\s+Ten years of Playwright suites\s+Led the test strategy/);
    const parsed = await invoke("get_candidate", { id: candidate.id });
    assert.equal(parsed.resume_text, text);
    assert.equal(parsed.resume_file_path, stored);
    assert.equal(parsed.status, candidate.status);

    const analysis = await invoke("analyze_resume", { candidateId: id });
    const request = JSON.parse(app.service.requests.at(-1).body);
    const prompt = request.messages.at(-1).content;
    assert.equal(request.temperature, 0.2);
    assert.ok(prompt.includes("Role title (context only — JD wins): QA Lead\n"));
    assert.ok(prompt.includes("Own the test strategy and mentor testers."));
    assert.ok(prompt.includes(text));

    const analysed = await invoke("get_candidate", { id: candidate.id });
    assert.deepEqual(analysis, JSON.parse(analysed.resume_analysis_json));
    assert.equal(analysed.analysis_error, "");
    assert.deepEqual(analysis.confirmed_skills, ["Playwright"]);
    assert.equal(analysis.experience_level, "senior");
    assert.equal(JSON.parse(analysed.sme_analysis_json).match_percentage, 68);
  });
});
