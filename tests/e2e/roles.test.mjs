import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { closeAll, invokeFromPage, launch } from "./driver.mjs";
import { startFakeAiService } from "./fake_ai_service.mjs";

describe("creating a role from the page", () => {
  let service;
  let app;
  before(async () => {
    service = await startFakeAiService();
    app = await launch({ QUOREL_AI_BASE_URL: service.baseUrl, QUOREL_AI_API_KEY: "e2e-key" });
  });
  after(async () => {
    await closeAll(app, service);
  });

  test("a first user creates a role with generated questions and reads it back", async () => {
    const { driver } = app;
    const admin = await invokeFromPage(driver, "upsert_user_profile", {
      input: { name: "Ada", email: "ada@example.com", role: "admin" },
    });
    assert.equal(admin.ok, true, admin.error);

    const created = await invokeFromPage(driver, "create_role_and_generate", {
      input: { title: "QA Lead", seniority: "Senior", jd_text: "Own the test strategy.", primary_language: "en" },
    });
    assert.equal(created.ok, true, created.error);
    assert.equal(service.requests.length, 3);
    assert.ok(service.requests.every((request) => request.path === "/v1/chat/completions"));

    const read = await invokeFromPage(driver, "get_role", { id: created.value.id });
    assert.equal(read.ok, true, read.error);
    assert.equal(read.value.title, "QA Lead");
    assert.equal(read.value.status, "active");
    assert.equal(JSON.parse(read.value.question_bank_json).length, 12);
    assert.equal(JSON.parse(read.value.role_profile_json).role_category, "technical_engineering");
    assert.deepEqual(read.value, created.value);
  });
});
