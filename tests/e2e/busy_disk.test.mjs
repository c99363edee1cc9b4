// A live round while other programs keep the disk busy with synced writes:
// the windows keep answering, every line heard is stored once and in order,
// and the main thread, which runs every command, never waits for the disk to
// sync (strace watches every thread of the application).
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { closeAll, invokeFromPage, switchToNewOverlay, until } from "./driver.mjs";
import { startHelper } from "./helper_program.mjs";
import { overlayLines, startLiveRound } from "./live_round.mjs";
import { seedQaLeadCandidate } from "./qa_lead_candidate.mjs";

// Lines heard: each is followed by an autosave, so several saves meet a
// transcript arriving.
const LINES = 6;

// Writes and syncs 64 MiB over and over beside the application's data.
const diskWriter = (folder, n) =>
  startHelper("sh", ["-c", `while :; do dd if=/dev/zero of='${join(folder, `load-${n}`)}' bs=1M count=64 conv=fsync 2>/dev/null; done`]);

describe("a live round on a busy disk", () => {
  let round;
  const helpers = [];
  let n = 0;
  const said = () => `Answer number ${++n} about the retry budget.`;
  before(async () => {
    round = await startLiveRound({ transcript: said });
  });
  after(async () => {
    await closeAll(...helpers, round);
  });

  test("stores every line once while no commit syncs on the main thread", async (t) => {
    const { app, sound } = round;
    if (!sound) return t.skip("no sound server could be started");
    const invoke = (command, args) => invokeFromPage(app.driver, command, args).then((answer) => answer.value);
    const { candidate } = await seedQaLeadCandidate(invoke);
    const context = await invoke("start_interview_session", { candidateId: candidate.id });
    await switchToNewOverlay(app.driver, context);
    await until(() => sound.recordingStreams() === 1, "the microphone to open");

    const syncs = join(app.home, "syncs.txt");
    const tracer = startHelper("strace", ["-f", "-e", "trace=fsync,fdatasync", "-o", syncs, "-p", String(app.pid())]);
    helpers.push(tracer);
    await until(() => /attached/.test(tracer.stderr()), "strace to attach");
    helpers.push(diskWriter(app.home, 1), diskWriter(app.home, 2));

    const stored = async () =>
      JSON.parse((await invokeFromPage(app.driver, "get_session", { sessionId: context.session_id })).value.transcript_json);
    for (let line = 1; line <= LINES; line++) {
      sound.playPhrase();
      await until(async () => (await overlayLines(app.driver)).length === line, `line ${line}, shown`);
    }
    const expected = Array.from({ length: LINES }, (_, at) => `[interviewer][EN] Answer number ${at + 1} about the retry budget.`);
    await until(async () => (await stored()).length === LINES, "every line, stored");
    assert.deepEqual(await stored(), expected);

    await tracer.close();
    const calls = readFileSync(syncs, "utf8").split("\n").filter((call) => /\b(fsync|fdatasync)\(/.test(call));
    const onMainThread = calls.filter((call) => call.startsWith(`${app.pid()} `));
    t.diagnostic(`${calls.length} syncs by the application, ${onMainThread.length} on its main thread`);
    assert.deepEqual(onMainThread, [], "the main thread synced the disk");
  });
});
