// A program a test starts beside the application (a tracer, a load on the
// disk) that lives until the test closes it.
import { spawn } from "node:child_process";

/**
 * Starts `command`; stderr() is what it has written to its standard error so
 * far, and close() ends it (SIGINT) and resolves once it has ended.
 */
export function startHelper(command, args) {
  const child = spawn(command, args, { stdio: ["ignore", "ignore", "pipe"] });
  let stderr = "";
  child.stderr.on("data", (chunk) => (stderr += chunk));
  const ended = new Promise((done) => child.on("close", done));
  return {
    stderr: () => stderr,
    close: () => {
      if (child.exitCode === null && child.signalCode === null) child.kill("SIGINT");
      return ended;
    },
  };
}
