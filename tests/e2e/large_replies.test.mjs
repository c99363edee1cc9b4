import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { invokeFromPage, launchInOwnHome, switchToNewOverlay } from "./driver.mjs";
import { interviewContext } from "./interview_context.mjs";

// A reply's text as the bridge's channel hands it over, and how: as the
// promise's value, or as the message of the Error the promise is rejected with.
const rawReply = (driver, message) =>
  driver.executeAsyncScript(
    `const [message, done] = arguments;
     window.webkit.messageHandlers.quorel.postMessage(message).then(
       (text) => done({ as: "value", text }),
       (failure) => done({ as: "rejection", text: String(failure && failure.message) }));`,
    message,
  );

// Text of about `bytes` bytes of UTF-8, with two- and four-byte characters in it.
const textOf = (bytes) => {
  const unit = "Qualität 😀 ";
  return unit.repeat(Math.ceil(bytes / Buffer.byteLength(unit))).trim();
};

describe("replies through the bridge by their size", () => {
  let app;
  before(async () => {
    app = await launchInOwnHome();
  });
  after(async () => {
    await app?.close();
  });

  test("a reply from 64 KiB up crosses as text and reaches either window's page as the same value", async () => {
    const { driver } = app;
    await app.invoke("upsert_user_profile", { input: { name: "Ada", email: "ada@example.com", role: "admin" } });
    const role = await app.invoke("create_role", { input: { title: "Prüfer 😀", seniority: "Senior", jd_text: "-" } });
    const cases = [
      { jdBytes: 60_000, as: "value", mark: "1" },
      { jdBytes: 70_000, as: "rejection", mark: "2" },
    ];
    for (const window of ["main", "overlay"]) {
      if (window === "overlay") await switchToNewOverlay(driver, interviewContext());
      for (const { jdBytes, as, mark } of cases) {
        const jd = textOf(jdBytes);
        await app.invoke("update_role_details", {
          input: { id: role.id, jd_text: jd, notes: "", company_context: "", closing_date: "", hiring_target: 2 ** 60 },
        });
        const raw = await rawReply(driver, JSON.stringify({ cmd: "get_role", args: { id: role.id } }));
        const what = `${window}, ${jdBytes} bytes`;
        assert.deepEqual([raw.as, raw.text[0]], [as, mark], what);
        const reply = await invokeFromPage(driver, "get_role", { id: role.id });
        assert.deepEqual(reply, { ok: true, value: JSON.parse(raw.text.slice(1)) }, what);
        assert.equal(reply.value.jd_text, jd, what);
        assert.equal(reply.value.hiring_target, 2 ** 60, what);
      }
    }
  });
});
