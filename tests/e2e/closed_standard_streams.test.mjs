import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { describe, test } from "node:test";
import { artefacts, binary, until } from "./driver.mjs";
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
  const state = { output: "", exit: null };
  app.stdout.on("data", (chunk) => (state.output += chunk));
  app.stderr.on("data", (chunk) => (state.output += chunk));
  const ended = new Promise((done) =>
    app.on("exit", (code, signal) => {
      state.exit = signal ?? code;
      done();
    }));

  const groupAlive = () => {
    try {
      process.kill(-app.pid, 0);
      return true;
    } catch {
      return false;
    }
  };
  // Also when the test process ends before end() is called.
  const killGroup = () => groupAlive() && process.kill(-app.pid, "SIGKILL");
  process.on("exit", killGroup);
  return {
    state,
    async end() {
      process.off("exit", killGroup);
      killGroup();
      await ended;
      await until(() => !groupAlive(), "the application's processes to end");
    },
  };
}

describe("the application started with a standard stream closed", () => {
  for (const descriptor of [0, 1, 2]) {
    test(`shows its page with descriptor ${descriptor} closed`, async () => {
      const home = mkdtempSync(join(tmpdir(), "quorel-e2e-streams-"));
      const grab = grabFrames("Quorel", join(artefacts, "closed-standard-streams", String(descriptor)));
      const app = startWithClosed(descriptor, home);
      try {
        // A fresh start paints the light page, which has ink on it: a window
        // the shell could not draw into stays black, and its bare background
        // has no ink.
        await until(() => {
          if (app.state.exit !== null) throw new Error(`the application ended (${app.state.exit}):\n${app.state.output}`);
          return grab.frames().some((share) => share > 0.5 && share < 1);
        }, "the page painted").catch((failure) => {
          const last = grab.frames().slice(-3).join(", ") || "none";
          throw new Error(`${failure.message}; last frames' light shares: ${last}\n${app.state.output}`);
        });
      } finally {
        await grab.stop();
        await app.end();
        rmSync(home, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
      }
    });
  }
});
