import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { livingMembers } from "./app_process.mjs";
import { launch, patience, until, within } from "./driver.mjs";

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
