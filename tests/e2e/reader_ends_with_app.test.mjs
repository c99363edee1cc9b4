import assert from "node:assert/strict";
import { chmodSync, copyFileSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, describe, test } from "node:test";
import { endProcess, livingMembers, processStatus } from "./app_process.mjs";
import { binary, launchInOwnHome, until } from "./driver.mjs";
import { pdfWithLines } from "./resume_files.mjs";

// The application runs its PDF reader from beside its own executable. A copy
// of the executable gets, beside it, a reader that writes its process id once
// it has started and then reads nothing: a read that lasts as long as the
// test needs. It gives up by itself after a minute, so that even a reader
// the application fails to take with it never outlives the test for long;
// the test also ends it, should it still run.
const slowReader = `#!/bin/sh
echo $$ > "$0.started.new" && mv "$0.started.new" "$0.started"
waited=0
while [ "$waited" -lt 1200 ]; do
  sleep 0.05
  waited=$((waited + 1))
done
`;

const living = (pid) => processStatus(pid)?.living === true;

// The reader's processor-time limits as the kernel holds them, in seconds:
// "soft hard".
function cpuTimeLimits(pid) {
  const line = readFileSync(`/proc/${pid}/limits`, "utf8").split("\n").find((row) => row.startsWith("Max cpu time"));
  return line?.split(/\s+/).slice(3, 5).join(" ");
}

// The application is ended from outside during a read, the way a desktop
// session or a user's `kill` ends it: neither signal leaves it a moment to
// stop its reader itself.
describe("the PDF reader when the application is ended during a read", () => {
  const folders = [];
  const readers = [];
  after(async () => {
    for (const pid of readers) await endProcess(pid);
    for (const folder of folders) rmSync(folder, { recursive: true, force: true });
  });

  for (const signal of ["SIGKILL", "SIGTERM"]) {
    test(`${signal}: the reader ends with the application`, async (t) => {
      const folder = mkdtempSync(join(tmpdir(), "quorel-e2e-reader-ends-"));
      folders.push(folder);
      copyFileSync(binary, join(folder, "quorel"));
      chmodSync(join(folder, "quorel"), 0o755);
      const reader = join(folder, "quorel-pdf-text");
      writeFileSync(reader, slowReader, { mode: 0o755 });
      const app = await launchInOwnHome({ QUOREL_BINARY: join(folder, "quorel") });
      try {
        await app.invoke("upsert_user_profile", { input: { name: "Ada", email: "ada@example.com", role: "admin" } });
        const role = await app.invoke("create_role", {
          input: { title: "QA Lead", seniority: "Senior", jd_text: "-" },
        });
        const candidate = await app.invoke("create_candidate", {
          input: { role_id: role.id, name: "Dana", email: "", resume_text: "", resume_file_path: "" },
        });
        const candidateId = String(candidate.id);
        await app.invoke("upload_resume_file", {
          candidateId, fileName: "cv.pdf", fileBytes: Array.from(pdfWithLines(["Dana Li"])),
        });
        await app.driver.executeScript(
          "window.__QUOREL_IPC__.invoke('parse_resume_file', { candidateId: arguments[0] }).catch(() => {});",
          candidateId,
        );
        await until(() => existsSync(`${reader}.started`), "the reader to start");
        const pid = Number(readFileSync(`${reader}.started`, "utf8"));
        readers.push(pid);
        assert.ok(living(pid), "the reader runs");
        const limits = cpuTimeLimits(pid);

        const group = app.pid();
        const sent = Date.now();
        process.kill(group, signal);
        // The kernel ends it with the application; the bound only keeps a
        // fault from holding the test.
        const ended = await until(() => !living(pid), "the reader to end", 10000).then(() => true, () => false);
        assert.ok(ended, `the reader still ran 10 s after ${signal} ended the application`);
        t.diagnostic(`the reader ended within ${Date.now() - sent} ms of ${signal} (looked at every 100 ms)`);
        // So do the engine's processes, which share the application's group.
        const engineGone = await until(() => livingMembers(group).length === 0, "the engine's processes to end", 10000)
          .then(() => true, () => false);
        assert.ok(engineGone, `still running: ${livingMembers(group).map(({ name }) => name).join(", ")}`);
        // Its own bound, just above the application's 20 s deadline.
        assert.equal(limits, "21 22");
      } finally {
        await app.close();
      }
    });
  }
});
