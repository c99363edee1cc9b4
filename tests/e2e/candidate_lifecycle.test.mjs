import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { invokeFromPage, launchInOwnHome } from "./driver.mjs";

describe("a candidate through the pipeline, a soft delete and back", () => {
  let app;
  const invoke = (command, args) => app.invoke(command, args);
  before(async () => {
    app = await launchInOwnHome();
  });
  after(async () => {
    await app?.close();
  });

  test("an administrator moves a candidate on, soft-deletes, restores, decides and finally removes it", async () => {
    await invoke("upsert_user_profile", { input: { name: "Ada", email: "ada@example.com", role: "admin" } });
    const role = await invoke("create_role", {
      input: { title: "QA Lead", seniority: "Senior", jd_text: "Own the test strategy." },
    });
    const { id } = await invoke("create_candidate", {
      input: { role_id: role.id, name: "Dana Li", email: "dana@example.com", resume_text: "Ten years of testing." },
    });

    const moved = await invoke("update_candidate_pipeline_stage", {
      input: { candidate_id: id, pipeline_stage: "pending_review" },
    });
    assert.equal(moved.pipeline_stage, "pending_review");
    assert.equal(moved.previous_pipeline_stage, "not_started");

    assert.equal(await invoke("delete_candidate", { candidateId: id }), null);
    const archived = await invoke("list_archived_candidates_for_role", { roleId: role.id });
    assert.deepEqual(archived.map((candidate) => [candidate.id, candidate.pipeline_stage, candidate.is_archived]), [
      [id, "deleted", true],
    ]);
    const stranded = await invokeFromPage(app.driver, "update_candidate_pipeline_stage", {
      input: { candidate_id: id, pipeline_stage: "completed" },
    });
    assert.deepEqual(stranded, { ok: false, error: "Restore this candidate before changing its pipeline stage" });

    const restored = await invoke("restore_candidate", { candidateId: id });
    assert.equal(restored.pipeline_stage, "pending_review");
    assert.equal(restored.is_archived, false);
    assert.deepEqual(await invoke("list_archived_candidates", {}), []);

    const decided = await invoke("set_candidate_final_decision", { input: { candidate_id: id, decision: " hire " } });
    assert.equal(decided.final_decision, "HIRE");
    assert.equal(decided.pipeline_stage, "pending_review");

    await invoke("delete_candidate", { candidateId: id });
    assert.equal(await invoke("permanently_delete_candidate", { candidateId: id }), null);
    assert.deepEqual(await invoke("list_candidates_for_role", { roleId: role.id }), []);
  });
});
