import assert from "node:assert/strict";
import { createServer } from "node:http";
import { after, before, describe, test } from "node:test";
import { closeAll, launchInOwnHome, until } from "./driver.mjs";
import { startFakeAiService } from "./fake_ai_service.mjs";
import { closeServer } from "./http_server.mjs";

// The engine lets go of the script context of the application's side after
// ten seconds without a message; replies that come later than that, while
// the page asks nothing else, must still reach it, and the application must
// live on. The AI's answer comes 12 s after the calls, the speech tests'
// refusals 12 s after that. Two rounds, since the first late burst alone
// seldom brings out a fault in how those replies are released.
const aiAnswersAfterMs = 12000;
const speechRefusesAfterMs = 2 * aiAnswersAfterMs;
const rounds = 2;
const heldSpeechCalls = 8;

// A speech service that holds each request, then refuses it: each speech test
// ends with an error that long after it was sent.
async function startRefusingService() {
  const server = createServer((request, response) => {
    request.resume();
    const refusal = setTimeout(() => response.writeHead(503).end("busy"), speechRefusesAfterMs);
    response.on("close", () => clearTimeout(refusal));
  });
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  return { baseUrl: `http://127.0.0.1:${server.address().port}`, close: () => closeServer(server) };
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// Starts every call from the page at once; each outcome lands in
// window.__lateReplies[index] as { ok, value } or { ok, error }.
const startCalls = (driver, calls) =>
  driver.executeScript(
    `const [calls] = arguments;
     window.__lateReplies = calls.map(() => null);
     calls.forEach(([command, args], index) => {
       window.__QUOREL_IPC__.invoke(command, args).then(
         (value) => { window.__lateReplies[index] = { ok: true, value }; },
         (error) => { window.__lateReplies[index] = { ok: false, error: String(error) }; });
     });`,
    calls,
  );

describe("replies that reach the page long after it asked", () => {
  let ai;
  let speech;
  let app;
  before(async () => {
    ai = await startFakeAiService({ beforeAnswer: () => sleep(aiAnswersAfterMs) });
    speech = await startRefusingService();
    app = await launchInOwnHome({
      QUOREL_AI_BASE_URL: ai.baseUrl,
      QUOREL_AI_API_KEY: "e2e-key",
      QUOREL_STT_BASE_URL: speech.baseUrl,
      GROQ_API_KEY: "e2e-key",
    });
  });
  after(() => closeAll(app, speech, ai));

  test("a slow AI answer and held speech tests each get their reply, and the application lives on", async () => {
    const calls = [
      ["classify_role", { jdText: "QA lead for a payments platform" }],
      ...Array.from({ length: heldSpeechCalls }, () => ["test_groq_api", {}]),
    ];
    const alive = () => {
      if (app.exitStatus() !== null) throw new Error(`the application ended with status ${app.exitStatus()}`);
      return true;
    };
    for (let round = 1; round <= rounds; round++) {
      await startCalls(app.driver, calls);
      const replies = await until(async () => {
        alive();
        const seen = await app.driver.executeScript("return JSON.stringify(window.__lateReplies)").catch((failure) => {
          throw new Error(`round ${round}: the page no longer answers (${failure.name}); ` +
                          `the application's exit status: ${app.exitStatus()}`);
        });
        const outcomes = JSON.parse(seen);
        return outcomes.every((outcome) => outcome !== null) && outcomes;
      }, `every reply of round ${round}`, 5 * 60000);
      const [classified, ...speechTests] = replies;
      assert.equal(classified.ok, true, `round ${round}: ${classified.error}`);
      assert.equal(classified.value.role_category, "technical_engineering");
      for (const held of speechTests) {
        assert.equal(held.ok, false, `round ${round}: a speech test passed against a refusing service`);
        assert.match(held.error, /\S/);
      }
    }
    // The last replies' release happens after they reached the page.
    await app.driver.executeScript("return 1");
    assert.ok(alive());
  });
});
