import assert from "node:assert/strict";
import { existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { invokeFromPage, launchInOwnHome } from "./driver.mjs";

describe("a candidate from intake to the downloaded resume", () => {
  let app;
  let home;
  let resumes;
  const invoke = (command, args) => app.invoke(command, args);
  before(async () => {
    app = await launchInOwnHome();
    home = app.home;
    resumes = join(home, "data", "com.quorel.copilot", "uploads", "resumes");
  });
  after(async () => {
    await app?.close();
  });

  test("a recruiter adds a candidate with a resume, reads the profile and downloads the resume", async () => {
    await invoke("upsert_user_profile", { input: { name: "Ada", email: "ada@example.com", role: "admin" } });
    const role = await invoke("create_role", {
      input: { title: "QA Lead", seniority: "Senior", jd_text: "Own the test strategy." },
    });

    mkdirSync(resumes, { recursive: true });
    const resume = join(resumes, "1_cv.pdf");
    writeFileSync(resume, "%PDF-1.4 resume of Dana");
    const outside = await invokeFromPage(app.driver, "create_candidate", {
      input: { role_id: role.id, name: "Dana", email: "", resume_text: "", resume_file_path: join(home, ".bashrc") },
    });
    assert.deepEqual(outside, { ok: false, error: "Invalid resume file path" });

    const candidate = await invoke("create_candidate", {
      input: { role_id: role.id, name: " Dana Li ", email: "dana@example.com", resume_text: "Ten years of testing.",
               resume_file_path: resume, preferred_language: "English" },
    });
    assert.equal(candidate.name, "Dana Li");
    assert.equal(candidate.preferred_language, "en");
    assert.equal(candidate.pipeline_stage, "not_started");

    const listed = await invoke("list_candidates_for_role", { roleId: role.id });
    assert.deepEqual(listed, [candidate]);

    const profile = await invoke("get_candidate_profile", { roleId: role.id, candidateId: candidate.id });
    assert.equal(profile.role.title, "QA Lead");
    assert.deepEqual(profile.candidate, candidate);
    assert.deepEqual(profile.sessions, []);

    const copy = await invoke("download_candidate_resume", { candidateId: candidate.id });
    assert.equal(copy, join(home, "Downloads", "Dana Li-1_cv.pdf"));
    assert.ok(existsSync(copy));
    assert.equal(readFileSync(copy, "utf8"), "%PDF-1.4 resume of Dana");
  });
});
