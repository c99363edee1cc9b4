import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { describe, test } from "node:test";
import { livingMembers } from "./app_process.mjs";
import { binary, launch, patience, until, within } from "./driver.mjs";
import { watchPageEnds } from "./page_ends.mjs";

const pageReady = (app) =>
  until(() => app.driver.executeScript("return document.readyState === 'complete'"), "the page");

// A web process is ended only once it serves the page: the engine's launcher
// stops the application when one ends as it starts.
const endPages = (app) => {
  for (const page of app.webProcesses()) process.kill(page.pid, "SIGKILL");
};

// Whatever becomes of the driver, closing a test's application leaves nothing
// of it running: a left-over application holds its fake services' connections
// and the test process open.
describe("closing an application", () => {
  const losses = [
    ["its driver process is killed", (app) => process.kill(app.driverPid(), "SIGKILL")],
    ["its page's web process ends, which ends the driver's session", async (app) => {
      app.expectPageEnds();
      endPages(app);
      await until(() => app.output.text.includes("[quorel] the main window's page crashed"), "the page's end");
    }],
  ];
  for (const [loss, lose] of losses) {
    test(`ends it and every process it started when ${loss}`, async () => {
      const app = await launch();
      const group = app.pid();
      await pageReady(app);
      await lose(app);
      await app.close();
      assert.deepEqual(livingMembers(group), []);
    });
  }
});

// The shell loads a page that ended again, and the driver may keep its
// session on the new page, where a command the old page was to answer waits
// for ever: a pointer's moves wait for the old page to take them in. A test
// that did not end the page itself fails as soon as the shell tells of the
// end, whatever it was waiting on, and its application still closes leaving
// nothing behind. Each wait below would outlast the bound on its own, so
// meeting the bound shows the page's end cut it short.
describe("a page that ends under a test that does not expect it", () => {
  const outlasting = 2 * patience;
  // Starts a command and, once the page runs it, gives its answer to come.
  const running = async (app, command, started) => {
    const answer = command();
    answer.catch(() => {});
    await until(() => app.driver.executeScript(started), "the command to run");
    return { answer };
  };
  const waits = [
    ["a pointer moving over the page", async (app) => {
      await app.driver.executeScript(
        "document.addEventListener('mousemove', () => (window.__e2eMoved = true))");
      const moves = app.driver.actions().move({ x: 10, y: 10 }).move({ x: 600, y: 400, duration: outlasting });
      return running(app, () => moves.perform(), "return window.__e2eMoved === true");
    }],
    ["a script that the page was to answer", async (app) => {
      await app.driver.manage().setTimeouts({ script: outlasting });
      return running(app, () => app.driver.executeAsyncScript("window.__e2eWaiting = true;  // and never calls back"),
                     "return window.__e2eWaiting === true");
    }],
    ["a wait that asks the driver nothing", async () => {
      const answer = until(() => false, "what never comes", outlasting);
      answer.catch(() => {});
      return { answer };
    }],
  ];
  for (const [wait, started] of waits) {
    test(`fails ${wait}, and every later command, naming the page's end`, async () => {
      const app = await launch();
      const group = app.pid();
      try {
        await pageReady(app);
        const { answer } = await started(app);
        endPages(app);
        const ended = /^Error: the main window's page ended while the test ran, which it did not expect \("\[quorel\] the main window's page crashed; loading it again"\)/;
        await assert.rejects(within(patience, wait, () => answer), (failure) => ended.test(String(failure)));
        await assert.rejects(app.driver.getTitle(), (failure) => ended.test(String(failure)));
      } finally {
        await app.close();
      }
      assert.deepEqual(livingMembers(group), []);
    });
  }
});

// The application under test ends at any wait for the main thread made under
// a lock the main thread takes, naming the lock, where a build without the
// check would freeze both windows once in a while; a test then fails at once,
// naming the lock, whatever it was waiting on.
describe("the check of waits for the main thread", () => {
  const checkLine = "[quorel] A window request waits for the main thread while holding the overlay rounds' lock, " +
    "which the main thread may take: both would wait for each other for good";

  test("is compiled into the application the suite runs", () => {
    const words = "waits for the main thread while holding %s, which the main thread may take";
    assert.ok(readFileSync(binary).includes(words), `${binary} was built without the check (scripts/build compiles it in)`);
  });

  // How the application's output arrives: whole, or cut inside the line.
  const arrivals = [
    ["at once", [`DB: Opening\n${checkLine}\n`]],
    ["cut inside its line, after an expected page end", [
      "[quorel] the overlay window's page crashed; loading it again\n[quorel] A window request wa",
      "its for the main thread while holding the overlay rounds' lock, which the main thread may take: both would wait " +
        "for each other for good\n",
    ]],
  ];
  for (const [how, chunks] of arrivals) {
    test(`fails the test's commands naming the lock, its line heard ${how}`, async () => {
      const watch = watchPageEnds();
      try {
        watch.expect();
        let text = "";
        for (const chunk of chunks) watch.heard((text += chunk));
        // Failed already as it heard the line: a watch that missed it fails
        // these at once too, by another message, instead of waiting.
        const failedYet = Promise.race([watch.ended, Promise.resolve({ message: "it has not failed" })]);
        await assert.rejects(failedYet, (failure) => failure.message.includes(`("${checkLine}")`));
        await assert.rejects(until(() => false, "anything", 0), (failure) => failure.message.includes(checkLine));
      } finally {
        watch.close();
      }
    });
  }
});

// The runner's watch over hangs (watch_progress) ends a file that makes no
// progress, with every process it started, and passes a file's own outcome
// on. A limit of a second stands in for the suite's minutes.
describe("the runner's watch over hangs", () => {
  const watched = async (script) => {
    const folder = mkdtempSync(join(tmpdir(), "quorel-e2e-watch-"));
    try {
      const watch = spawn(join(import.meta.dirname, "watch_progress"), ["", "bash", "-c", script], {
        cwd: folder, env: { ...process.env, QUOREL_E2E_STALL_LIMIT_S: "1" }, stdio: ["ignore", "pipe", "inherit"],
      });
      let output = "";
      watch.stdout.on("data", (chunk) => (output += chunk));
      const status = await within(patience, "the watched command", () =>
        new Promise((done) => watch.on("exit", (code, signal) => done(code ?? signal))));
      const started = existsSync(join(folder, "started")) ? Number(readFileSync(join(folder, "started"), "utf8")) : null;
      return { status, output, started };
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  };

  test("ends a command that makes no progress, and what it started", async () => {
    // The command leads a group of its own, with its child in it.
    const { status, output, started } = await watched("sleep 1000 & echo $$ > started; wait");
    assert.equal(status, 124);
    assert.match(output, /no progress for \d+ s .*the run is ended as hung/);
    assert.ok(started > 1);
    await until(() => livingMembers(started).length === 0, "the command's group to end");
  });

  test("passes on the status of a command that ends by itself", async () => {
    assert.equal((await watched("exit 3")).status, 3);
  });
});
