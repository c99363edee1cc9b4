import assert from "node:assert/strict";
import { chmodSync, copyFileSync, existsSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { binary, invokeFromPage, launchInOwnHome, switchToNewOverlay, until } from "./driver.mjs";
import { overlayStartSettled } from "./recording_page.mjs";
import { pdfWithLines } from "./resume_files.mjs";

// The application runs its PDF reader from beside its own executable. A copy
// of the executable gets, beside it, a reader that says it has started and
// then reads nothing until the test lets it go: a PDF that takes the reader
// as long as the test needs, whatever the document and the machine. It gives
// up by itself after a minute, so it never outlives the test for long.
const slowReader = `#!/bin/sh
touch "$0.started"
waited=0
while [ ! -e "$0.released" ] && [ "$waited" -lt 1200 ]; do
  sleep 0.05
  waited=$((waited + 1))
done
echo "Dana Li, QA Lead"
`;

// Both windows' pages hear each other on this channel, so that once the
// reader is at work the driver talks to the main window alone: its switching
// between windows, which is heavy on a busy machine, stays out of the calls'
// way.
const CHANNEL = "quorel-slow-read";

// Starts, in the current window's page, calls that go on one after another,
// each timed in the page from the call to its answer, until ten of them have
// started after the channel said "reader started": the first of \`calls\`
// until then, and from then on each in turn. Once done, the page keeps its
// calls in window.__timed and posts them, with its window's label, on the
// channel. Nothing the page
// does waits on the driver, whose own requests pass through the application's
// main thread.
const startTimedCalls = (driver, calls) =>
  driver.executeScript(
    `const [calls, name] = arguments;
     const channel = new BroadcastChannel(name);
     let readerStarted = false;
     channel.addEventListener("message", ({ data }) => {
       if (data === "reader started") readerStarted = true;
     });
     window.__readerStarted = () => {
       readerStarted = true;
       channel.postMessage("reader started");
     };
     (async () => {
       const timed = [];
       for (let counted = 0; counted < 10; ) {
         const counts = readerStarted;
         const [command, args] = calls[counts ? counted % calls.length : 0];
         const start = performance.now();
         let outcome;
         try {
           outcome = { ok: true, value: await window.__QUOREL_IPC__.invoke(command, args) };
         } catch (error) {
           outcome = { ok: false, error: String(error) };
         }
         timed.push({ window: window.__QUOREL_IPC__.label, command, ms: performance.now() - start, at: Date.now(),
                      counts, ...outcome });
         if (counts) counted++;
         else await new Promise((next) => setTimeout(next, 20));
       }
       window.__timed = timed;
       channel.postMessage({ from: window.__QUOREL_IPC__.label, timed });
     })();`,
    calls,
    CHANNEL,
  );

// A window that waits on the application for longer than this is seen to
// stall; a call that the main thread serves at once takes a few milliseconds.
const ANSWER_WITHIN_MS = 100;

describe("the windows while a resume is read", () => {
  let folder;
  let reader;
  let app;
  before(async () => {
    folder = mkdtempSync(join(tmpdir(), "quorel-e2e-slow-reader-"));
    copyFileSync(binary, join(folder, "quorel"));
    chmodSync(join(folder, "quorel"), 0o755);
    reader = join(folder, "quorel-pdf-text");
    writeFileSync(reader, slowReader, { mode: 0o755 });
    app = await launchInOwnHome({ QUOREL_BINARY: join(folder, "quorel") });
  });
  after(async () => {
    if (reader) writeFileSync(`${reader}.released`, "");
    await app?.close();
    if (folder) rmSync(folder, { recursive: true, force: true });
  });

  test("every call from either window answers at once while the reader works", async (t) => {
    const { driver } = app;
    await app.invoke("upsert_user_profile", { input: { name: "Ada", email: "ada@example.com", role: "admin" } });
    const role = await app.invoke("create_role", { input: { title: "QA Lead", seniority: "Senior", jd_text: "-" } });
    const candidate = await app.invoke("create_candidate", {
      input: { role_id: role.id, name: "Dana", email: "", resume_text: "", resume_file_path: "" },
    });
    const candidateId = String(candidate.id);
    await app.invoke("upload_resume_file", {
      candidateId, fileName: "cv.pdf", fileBytes: Array.from(pdfWithLines(["Dana Li"])),
    });
    // A stored round, so that the only banner the overlay shows is its audio start's own.
    const main = await switchToNewOverlay(driver, await app.invoke("start_interview_session", { candidateId: candidate.id }));
    const overlay = await driver.getWindowHandle();
    // The overlay's start-up (its first paint, its try at starting the
    // audio, which has no sound here, and the banner that says so) is over
    // before anything is timed, so that only waiting on the application
    // shows in the times.
    await overlayStartSettled(driver);
    await until(() => driver.executeScript("return !document.querySelector('.ov-error')"), "the error banner to clear");
    const calls = [
      ["get_app_version", {}],
      ["list_roles", {}],
      ["get_candidate", { id: candidate.id }],
      ["get_active_interview", {}],
      ["get_admin_interview_mode", {}],
    ];
    await startTimedCalls(driver, calls);
    await driver.switchTo().window(main);
    await driver.executeScript(
      `window.__parsed = "pending";
       const settle = (outcome) => (window.__parsed = { ...outcome, at: Date.now() });
       window.__QUOREL_IPC__.invoke("parse_resume_file", { candidateId: arguments[0] }).then(
         (value) => settle({ ok: true, value }),
         (error) => settle({ ok: false, error: String(error) }));`,
      candidateId,
    );
    await startTimedCalls(driver, calls);
    await until(() => existsSync(`${reader}.started`), "the reader to start");

    // The driver stays on the main window from here on.
    const answers = await driver.executeAsyncScript(
      `const [name, done] = arguments;
       const channel = new BroadcastChannel(name);
       let overlay = null;
       channel.addEventListener("message", ({ data }) => {
         if (data.from === "overlay") overlay = data.timed;
       });
       window.__readerStarted();
       const check = () => (window.__timed && overlay ? done([...window.__timed, ...overlay]) : setTimeout(check, 20));
       check();`,
      CHANNEL,
    );
    const roundTrips = (some) => some.map(({ ms }) => ms.toFixed(0)).join(" ");
    for (const window of ["main", "overlay"]) {
      const its = answers.filter((answer) => answer.window === window);
      t.diagnostic(`${window}, round trips (ms) before the reader started: ` +
        `${roundTrips(its.filter(({ counts }) => !counts))}; while it worked: ${roundTrips(its.filter(({ counts }) => counts))}`);
    }
    t.diagnostic(`get_app_version round trips (ms): ${roundTrips(answers.filter(({ command }) => command === "get_app_version"))}`);

    writeFileSync(`${reader}.released`, "");
    const parsed = await until(async () => {
      const outcome = await driver.executeScript("return window.__parsed");
      return outcome === "pending" ? null : outcome;
    }, "the parse to end");

    // Ten calls from each window started once the reader was at work, each
    // answered at once; and every call answered before the parse did. (The
    // calls made before the reader started share the windows with the
    // driver's switching and the overlay's first paint, so only their answer
    // counts, not its time.)
    assert.equal(answers.filter(({ counts }) => counts).length, 20);
    for (const answer of answers) {
      const what = `${answer.command} from ${answer.window}`;
      assert.equal(answer.ok, true, `${what}: ${answer.error}`);
      if (answer.counts) assert.ok(answer.ms < ANSWER_WITHIN_MS, `${what} took ${answer.ms.toFixed(1)} ms`);
      assert.ok(answer.at < parsed.at, `${what} answered after the parse`);
    }
    assert.equal(answers.find(({ command }) => command === "get_app_version").value, "0.1.0");
    const { at: _, ...reply } = parsed;
    assert.deepEqual(reply, { ok: true, value: "Dana Li, QA Lead\n" });
    assert.equal((await invokeFromPage(driver, "get_candidate", { id: candidate.id })).value.resume_text,
                 "Dana Li, QA Lead\n");
  });
});
