import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { invokeFromPage, launchInOwnHome, switchToNewOverlay } from "./driver.mjs";
import { interviewContext } from "./interview_context.mjs";

// A reply's text as the bridge's channel hands it over, and how: as the
// promise's value, or as the message of the Error the promise is rejected with.
// Every reply crosses as text, the second way, so that it needs no JavaScript
// value of the application's, however late it comes.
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

describe("replies through the bridge, of any size", () => {
  let app;
  before(async () => {
    app = await launchInOwnHome();
  });
  after(async () => {
    await app?.close();
  });

  test("a reply crosses as text and reaches either window's page as the same value or error", async () => {
    const { driver } = app;
    await app.invoke("upsert_user_profile", { input: { name: "Ada", email: "ada@example.com", role: "admin" } });
    const role = await app.invoke("create_role", { input: { title: "Prüfer 😀", seniority: "Senior", jd_text: "-" } });
    for (const window of ["main", "overlay"]) {
      if (window === "overlay") await switchToNewOverlay(driver, interviewContext());
      // Replies of tens of kilobytes, with characters of two and four bytes.
      for (const jdBytes of [60_000, 70_000]) {
        const jd = textOf(jdBytes);
        await app.invoke("update_role_details", {
          input: { id: role.id, jd_text: jd, notes: "", company_context: "", closing_date: "", hiring_target: 2 ** 60 },
        });
        const raw = await rawReply(driver, JSON.stringify({ cmd: "get_role", args: { id: role.id } }));
        const what = `${window}, ${jdBytes} bytes`;
        assert.deepEqual([raw.as, raw.text[0]], ["rejection", "1"], what);
        const reply = await invokeFromPage(driver, "get_role", { id: role.id });
        assert.deepEqual(reply, { ok: true, value: JSON.parse(raw.text.slice(1)) }, what);
        assert.equal(reply.value.jd_text, jd, what);
        assert.equal(reply.value.hiring_target, 2 ** 60, what);
      }
      const missing = await rawReply(driver, JSON.stringify({ cmd: "get_role", args: { id: role.id + 1000 } }));
      assert.deepEqual([missing.as, missing.text[0]], ["rejection", "0"], window);
      assert.deepEqual(await invokeFromPage(driver, "get_role", { id: role.id + 1000 }),
                       { ok: false, error: JSON.parse(missing.text.slice(1)) }, window);
      assert.match(JSON.parse(missing.text.slice(1)), new RegExp(`role ${role.id + 1000}`), window);
    }
  });
});
