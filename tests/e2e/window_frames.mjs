// The frames of a window as the screen shows them, read by build/window_frames.
import { spawn } from "node:child_process";
import { mkdirSync, rmSync } from "node:fs";
import { join, resolve } from "node:path";

const windowFrames = resolve(
  process.env.QUOREL_WINDOW_FRAMES ?? join(import.meta.dirname, "../../build/window_frames"),
);

// Grabs the window titled `title` frame after frame from the moment it maps
// until stop(): a frame as soon as its content changes, and one at least every
// tenth of a second; a slower machine grabs fewer frames, never different
// ones. The frames where the look changes are kept in `folder` as PPM files.
export function grabFrames(title, folder) {
  rmSync(folder, { recursive: true, force: true });
  mkdirSync(folder, { recursive: true });
  const grabber = spawn(windowFrames, [title, folder], { stdio: ["pipe", "pipe", "inherit"] });
  // A grabber that could not start never exits: it has ended then too.
  let notStarted = null;
  const ended = new Promise((done) => {
    grabber.on("exit", done);
    grabber.on("error", (failure) => {
      notStarted = failure;
      done();
    });
  });
  let partial = "";
  const grabbed = [];
  grabber.stdout.on("data", (chunk) => {
    const lines = (partial + chunk).split("\n");
    partial = lines.pop();
    const at = Date.now();
    for (const line of lines) grabbed.push({ share: Number(line.split(" ")[1]), at });
  });
  // Each frame's share of light pixels, in order.
  const frames = () => {
    if (notStarted) throw new Error(`${windowFrames} could not start: ${notStarted.message}`);
    return grabbed.map(({ share }) => share);
  };
  return {
    frames,
    // Each frame's share with the time (Date.now()) it was read here.
    timedFrames: () => [...grabbed],
    async stop() {
      grabber.stdin.end();
      await ended;
      return frames();
    },
  };
}
