import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { livingMembers } from "./app_process.mjs";
import { launch, until } from "./driver.mjs";

// Whatever becomes of the driver, closing a test's application leaves nothing
// of it running: a left-over application holds its fake services' connections
// and the test process open.
describe("closing an application", () => {
  const losses = [
    ["its driver process is killed", (app) => process.kill(app.driverPid(), "SIGKILL")],
    ["its page's web process ends, which ends the driver's session", async (app) => {
      for (const page of app.webProcesses()) process.kill(page.pid, "SIGKILL");
      await until(() => app.output.text.includes("[quorel] the main window's page crashed"), "the page's end");
    }],
  ];
  for (const [loss, lose] of losses) {
    test(`ends it and every process it started when ${loss}`, async () => {
      const app = await launch();
      const group = app.pid();
      // A web process is ended only once it serves the page: the engine's
      // launcher stops the application when one ends as it starts.
      await until(() => app.driver.executeScript("return document.readyState === 'complete'"), "the page");
      await lose(app);
      await app.close();
      assert.deepEqual(livingMembers(group), []);
    });
  }
});
