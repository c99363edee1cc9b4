import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { describe, test } from "node:test";
import { livingMembers } from "./app_process.mjs";
import { artefacts, binary, everyStep, keepLog, until } from "./driver.mjs";
import { grabFrames } from "./window_frames.mjs";

// Some launchers start a program with a standard stream closed, not pointed at
// /dev/null. The application is started as they would, without the driver, in
// a process group of its own that the test ends with everything in it.
function startWithClosed(descriptor, home) {
  const app = spawn("/bin/sh", ["-c", `exec "$0" ${descriptor}>&-`, binary], {
    env: {
      ...process.env,
      HOME: home,
      XDG_CONFIG_HOME: join(home, "config"),
      XDG_DATA_HOME: join(home, "data"),
      XDG_CACHE_HOME: join(home, "cache"),
      NO_AT_BRIDGE: "1",
    },
    stdio: ["ignore", "pipe", "pipe"],
    detached: true,
  });
  // What it wrote, and when (Date.now()) each piece arrived.
  const state = { started: Date.now(), output: "", pieces: [], exit: null, exitAt: null, endAt: null };
  const collect = (chunk) => {
    state.output += chunk;
    state.pieces.push({ at: Date.now(), text: String(chunk) });
  };
  app.stdout.on("data", collect);
  app.stderr.on("data", collect);
  const ended = new Promise((done) =>
    app.on("exit", (code, signal) => {
      state.exit = signal ?? code;
      state.exitAt = Date.now();
      done();
    }));

  // An ended member waits for whoever adopted it to reap it, which can take a
  // while; it holds nothing any more.
  const groupAlive = () => livingMembers(app.pid).length > 0;
  // Also when the test process ends before end() is called.
  const killGroup = () => groupAlive() && process.kill(-app.pid, "SIGKILL");
  process.on("exit", killGroup);
  return {
    pid: app.pid,
    state,
    async end() {
      state.endAt = Date.now();
      process.off("exit", killGroup);
      killGroup();
      await ended;
      await until(() => !groupAlive(), "the application's processes to end");
    },
  };
}

// A fresh start paints the light page, which has ink on it: a window the
// shell could not draw into stays black, and its bare background has no ink.
const painted = (share) => share > 0.5 && share < 1;

// What a run leaves to tell why it failed: when the window became viewable
// (its first frame), when the page painted, what the application wrote and
// when it ended, in milliseconds from its start.
function timeline(descriptor, app, frames) {
  const since = (at) => `${String(at - app.state.started).padStart(7)} ms  `;
  const events = [];
  const first = frames[0];
  if (first) events.push({ at: first.at, text: `window viewable: first frame, light share ${first.share}` });
  const page = frames.find(({ share }) => painted(share));
  if (page) events.push({ at: page.at, text: `page painted: frame ${frames.indexOf(page)}, light share ${page.share}` });
  for (const piece of app.state.pieces) {
    for (const line of piece.text.replace(/\n$/, "").split("\n")) events.push({ at: piece.at, text: `output: ${line}` });
  }
  if (app.state.endAt !== null) events.push({ at: app.state.endAt, text: "the test ends it" });
  if (app.state.exit !== null) events.push({ at: app.state.exitAt, text: `ended: ${app.state.exit}` });
  events.sort((one, other) => one.at - other.at);
  return [
    `${binary} started with descriptor ${descriptor} closed, pid ${app.pid}`,
    `${since(app.state.started)}started`,
    ...events.map(({ at, text }) => since(at) + text),
    first ? `${frames.length} frames grabbed` : "the window never became viewable: no frame grabbed",
    "",
  ].join("\n");
}

describe("the application started with a standard stream closed", () => {
  for (const descriptor of [0, 1, 2]) {
    test(`shows its page with descriptor ${descriptor} closed`, async () => {
      const home = mkdtempSync(join(tmpdir(), "quorel-e2e-streams-"));
      const grab = grabFrames("Quorel", join(artefacts, "closed-standard-streams", String(descriptor)));
      const app = startWithClosed(descriptor, home);
      const log = `closed_standard_streams-descriptor-${descriptor}`;
      try {
        await until(() => {
          if (app.state.exit !== null) throw new Error(`the application ended (${app.state.exit}):\n${app.state.output}`);
          return grab.frames().some(painted);
        }, "the page painted").catch((failure) => {
          const last = grab.frames().slice(-3).join(", ") || "none";
          throw new Error(
            `${failure.message}; last frames' light shares: ${last} (timeline in logs/${log}.log)\n${app.state.output}`);
        });
      } finally {
        await everyStep(
          () => grab.stop(),
          () => app.end(),
          () => keepLog(log, timeline(descriptor, app, grab.timedFrames())),
          () => rmSync(home, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 }),
        );
      }
    });
  }
});
