// What the page saves lands in the Downloads folder under a name the file
// system holds, and never through what another program puts at that name:
// a name too long is cut in its variable part, keeping what tells the file
// apart, and a link put at the name while the engine writes the file is
// neither followed nor removed, the file landing whole under the next name.
import assert from "node:assert/strict";
import { existsSync, lstatSync, readdirSync, readFileSync, readlinkSync, symlinkSync, writeFileSync } from "node:fs";
import { basename, join } from "node:path";
import { after, before, describe, test } from "node:test";
import { By, until as driverUntil } from "selenium-webdriver";
import { networkProcess } from "./app_process.mjs";
import { closeAll, patience, showIn, until } from "./driver.mjs";
import { launchAgainstFakeAiService } from "./fake_ai_service.mjs";
import { startHelper } from "./helper_program.mjs";
import { transcribedRound } from "./qa_lead_candidate.mjs";
import { withDownloadsInKernelFolder } from "./unwritable_downloads.mjs";

// The comparison of a role whose one candidate has no round yet.
const CSV_OF_ONE_NEW_CANDIDATE = [
  '"Candidate","Match %","Experience","Technical","Communication","Culture Fit","Leadership","Problem Solving","Final Score","Decision","Rationale","Status","Breakdown"',
  '"Sam Reyes","0","","0.0","0.0","0.0","0.0","0.0","0.0","Strong No","Does not meet minimum requirements. Not recommended.","active",""',
].join("\n");

const bytes = (text) => Buffer.byteLength(text, "utf8");

describe("downloads into the Downloads folder", () => {
  let app;
  const invoke = (command, args) => app.invoke(command, args);

  before(async () => {
    app = await launchAgainstFakeAiService();
    await invoke("upsert_user_profile", { input: { name: "Ada", email: "ada@example.com", role: "admin" } });
  });
  after(() => closeAll(app));

  const downloads = () => join(app.home, "Downloads");
  const button = (label) => app.driver.findElement(By.xpath(`//button[normalize-space(.) = '${label}']`));

  async function roleWith(title, candidateName) {
    const role = await invoke("create_role", {
      input: { title, seniority: "Senior", jd_text: "Own the test strategy.", primary_language: "en" },
    });
    const candidate = await invoke("create_candidate", {
      input: { role_id: role.id, name: candidateName, email: "", resume_text: "Ten years of Playwright suites.",
               resume_file_path: "" },
    });
    return { role, candidate };
  }

  // The page's view at `hash`, with every "download" event it hears from
  // then on kept in the page.
  async function showListening(hash, readyCss) {
    await showIn(app.driver, "en", "light", hash, readyCss);
    await app.driver.executeScript(`
      window.quorelDownloadsHeard = [];
      window.__QUOREL_IPC__.listen("download", ({ payload }) => window.quorelDownloadsHeard.push(payload));`);
  }
  const heard = () => app.driver.executeScript("return window.quorelDownloadsHeard");

  const endLines = () => [...app.output.text.matchAll(/^UI: download (saved (.+)|failed: (.+))$/gm)];
  // How the next download the shell ends, after `ended` ended ones, ended: { saved } or { failed }.
  async function nextEnd(ended) {
    const line = await until(() => endLines()[ended] ?? null, "the download's end");
    return line[2] === undefined ? { failed: line[3] } : { saved: line[2] };
  }

  // What is left in the folder the engine writes downloads into.
  const privateLeftovers = () => {
    const cache = readFileSync(`/proc/${app.pid()}/environ`, "utf8").split("\0")
      .find((variable) => variable.startsWith("XDG_CACHE_HOME=")).slice("XDG_CACHE_HOME=".length);
    const folder = join(cache, "com.quorel.copilot", "downloads");
    return existsSync(folder) ? readdirSync(folder) : [];
  };

  async function openComparison(role) {
    await showListening(`#/roles/${role.id}`, ".quorel-role-action-bar");
    await app.driver.findElement(By.xpath("//button[contains(., 'Compare Candidates')]")).click();
    await app.driver.wait(driverUntil.elementLocated(By.css(".quorel-compare")), patience);
  }
  const comparisonAlert = () =>
    app.driver.executeScript("return document.querySelector('.quorel-compare [role=alert]')?.textContent ?? null");

  test("a role whose title is 293 characters exports its comparison under a name of 255 bytes", async () => {
    const title = `${"Staff ".repeat(48)}Leads`;
    assert.equal(title.length, 293);
    const { role } = await roleWith(title, "Sam Reyes");
    await openComparison(role);
    const ended = endLines().length;
    await button("Export CSV").click();

    const end = await nextEnd(ended);
    assert.deepEqual(end, { saved: join(downloads(), `${"staff-".repeat(38)}st-candidate-comparison.csv`) });
    assert.equal(bytes(basename(end.saved)), 255);
    assert.equal(readFileSync(end.saved, "utf8"), CSV_OF_ONE_NEW_CANDIDATE);
    await until(async () => (await heard()).some(({ state }) => state === "saved"), "the page to hear the file saved");
    assert.deepEqual((await heard()).map(({ state, path }) => ({ state, path })),
      [{ state: "started", path: undefined }, { state: "saved", path: end.saved }]);
    assert.equal(await comparisonAlert(), null);

    // The second copy's " (2)" takes the end of the stem's room, the extension kept.
    await button("Export CSV").click();
    const second = await nextEnd(ended + 1);
    assert.deepEqual(second, { saved: join(downloads(), `${"staff-".repeat(38)}st-candidate-compar (2).csv`) });
    assert.equal(bytes(basename(second.saved)), 255);
    assert.equal(readFileSync(second.saved, "utf8"), CSV_OF_ONE_NEW_CANDIDATE);
    assert.deepEqual(privateLeftovers(), []);
  });

  test("a report for a name of Arabic and four-byte letters is downloaded under a name that fits", async () => {
    const arabic = "عبدالرحمن".repeat(3);
    const fourByte = "𞤀𞤣𞤤𞤢𞤥".repeat(12);
    const { role, candidate } = await roleWith("QA Lead", `${arabic} ${fourByte}`);
    const { sessionId, lines } = await transcribedRound(invoke, candidate.id);
    await invoke("generate_interview_report", { sessionId: String(sessionId), transcript: lines.join("\n"), scores: [4, 3] });
    await showListening(`#/roles/${role.id}/candidates/${candidate.id}/sessions/${sessionId}/report`,
      ".quorel-report-view .quorel-report-scorecard");
    const ended = endLines().length;
    await button("Export PDF").click();

    const outcome = await until(async () => (await app.driver.executeScript(
      "return [...document.querySelectorAll('.quorel-report-toast, .quorel-report-error')].map((e) => e.textContent).join('|')")) || null,
    "the export's outcome");
    assert.equal(outcome, "Report downloaded");
    const end = await nextEnd(ended);
    assert.ok(end.saved, JSON.stringify(end));
    const name = basename(end.saved);
    assert.ok(bytes(name) <= 255, `${name} has ${bytes(name)} bytes`);
    // The candidate's part is cut at a letter, its date and extension kept.
    const [, part] = /^Quorel_Report_(.+)_\d{4}-\d\d-\d\d\.pdf$/u.exec(name) ?? [];
    assert.ok(part?.startsWith(`${arabic}_𞤀`), name);
    assert.ok(`${arabic}_${fourByte}`.startsWith(part), name);
    assert.equal(readFileSync(end.saved).subarray(0, 5).toString(), "%PDF-");
  });

  // The engine opens the file it writes by its path, after removing the one
  // it was given. strace stops the engine with SIGSTOP at each removal it
  // makes; at the removal of a file of the download's name the test puts a
  // link to a file of its own at the name the download would take in
  // Downloads, and lets the engine go on.
  test("a link put at the file's name while the engine writes is neither followed nor removed", async (t) => {
    const { role } = await roleWith("QA Lead", "Sam Reyes");
    const name = join(downloads(), "qa-lead-candidate-comparison.csv");
    const canary = join(app.home, "canary.txt");
    writeFileSync(canary, "canary");
    await openComparison(role);

    const engine = networkProcess(app.pid());
    assert.ok(engine, "the engine's network process runs");
    const trace = join(app.home, "engine-removals.txt");
    const tracer = startHelper("strace", ["-f", "-e", "trace=unlink,unlinkat", "-e", "inject=unlink,unlinkat:signal=SIGSTOP",
      "-o", trace, "-p", String(engine.pid)]);
    // However the test ends, the engine goes on once strace has left it.
    t.after(async () => {
      await tracer.close();
      try {
        process.kill(engine.pid, "SIGCONT");
      } catch {
        // the application has ended
      }
    });
    // "Process N attached with M threads", once it holds every one of them.
    await until(() => / attached/.test(tracer.stderr()), "strace to attach");
    // What strace has seen: the files the engine removed, in order, each
    // once its call has returned, and how many of the stops made at them hold
    // the engine (strace writes "--- stopped by SIGSTOP ---" for each thread
    // the stop holds, from when a SIGCONT lets it go on).
    const traced = () => {
      const removed = [];
      const unfinished = new Map();
      let stops = 0;
      let held = 0;
      // Each line starts with the thread's number, padded to five places.
      for (const [, thread, said] of readFileSync(trace, "utf8").matchAll(/^(\d+) +(.*)$/gm)) {
        const call = /^unlink(?:at)?\((?:[^,"]+, )?"([^"]+)"(.*)$/.exec(said);
        if (call?.[2].endsWith("<unfinished ...>")) unfinished.set(thread, call[1]);
        else if (call) removed.push(call[1]);
        else if (/^<\.\.\. unlink(?:at)? resumed>/.test(said)) removed.push(unfinished.get(thread));
        else if (said.startsWith("--- SIGSTOP {")) stops++;
        else if (said === "--- stopped by SIGSTOP ---") held = stops;
      }
      return { removed, held };
    };

    const ended = endLines().length;
    await button("Export CSV").click();
    for (let seen = 0; ; seen++) {
      const removed = await until(() => {
        const { removed: files, held } = traced();
        return held > seen && files.length > seen ? files[seen] : null;
      }, "the engine to stop at a removal").catch((failure) => {
        t.diagnostic(readFileSync(trace, "utf8"));
        throw failure;
      });
      t.diagnostic(`the engine removed ${removed}`);
      if (basename(removed) === basename(name)) break;
      process.kill(engine.pid, "SIGCONT");
    }
    symlinkSync(canary, name);
    process.kill(engine.pid, "SIGCONT");
    await tracer.close();
    // A stop strace made at a removal after that one, before it left.
    process.kill(engine.pid, "SIGCONT");

    const end = await nextEnd(ended);
    assert.equal(readFileSync(canary, "utf8"), "canary", "the file was written through the link");
    assert.ok(lstatSync(name).isSymbolicLink(), "the link at the name is gone");
    assert.equal(readlinkSync(name), canary);
    const next = join(downloads(), "qa-lead-candidate-comparison (2).csv");
    assert.deepEqual(end, { saved: next });
    assert.equal(readFileSync(next, "utf8"), CSV_OF_ONE_NEW_CANDIDATE);
    assert.deepEqual(readdirSync(downloads()).filter((file) => file.startsWith("qa-lead-")).sort(),
      [basename(next), basename(name)]);
    await until(async () => (await heard()).some(({ state }) => state === "saved"), "the page to hear the file saved");
    assert.equal((await heard()).find(({ state }) => state === "saved").path, next);
    assert.equal(await comparisonAlert(), null);
    assert.deepEqual(privateLeftovers(), []);
  });

  test("a download the Downloads folder refuses says why and leaves nothing behind", async () => {
    const { role } = await roleWith("Support Lead", "Sam Reyes");
    await openComparison(role);
    const left = await withDownloadsInKernelFolder(app.home, async (folder) => {
      const ended = endLines().length;
      await button("Export CSV").click();
      const end = await nextEnd(ended);
      const reason = `Failed to create ${join(folder, "support-lead-candidate-comparison.csv")}: Permission denied`;
      assert.deepEqual(end, { failed: reason });
      await until(async () => (await comparisonAlert()) === `CSV export failed: ${reason}`, "the dialog's error");
    });
    assert.deepEqual(left, []);
    assert.deepEqual(privateLeftovers(), []);
  });
});
