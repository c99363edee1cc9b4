// The frames of a window as the screen shows them, read by build/window_frames.
import { spawn } from "node:child_process";
import { mkdirSync, rmSync } from "node:fs";
import { join, resolve } from "node:path";

const windowFrames = resolve(
  process.env.QUOREL_WINDOW_FRAMES ?? join(import.meta.dirname, "../../build/window_frames"),
);

// Grabs the window titled `title` frame after frame from the moment it maps,
// as fast as the machine allows, until stop(); a slower machine grabs fewer
// frames, never different ones. The frames where the look changes are kept in
// `folder` as PPM files.
export function grabFrames(title, folder) {
  rmSync(folder, { recursive: true, force: true });
  mkdirSync(folder, { recursive: true });
  const grabber = spawn(windowFrames, [title, folder], { stdio: ["pipe", "pipe", "inherit"] });
  const ended = new Promise((done) => grabber.on("exit", done));
  let text = "";
  grabber.stdout.on("data", (chunk) => (text += chunk));
  // Each frame's share of light pixels, in order.
  const frames = () => text.split("\n").filter((line) => line !== "").map((line) => Number(line.split(" ")[1]));
  return {
    frames,
    async stop() {
      grabber.stdin.end();
      await ended;
      return frames();
    },
  };
}
