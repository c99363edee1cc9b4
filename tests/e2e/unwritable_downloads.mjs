// Downloads folders that nothing can write, root included.
import { execFileSync } from "node:child_process";
import { mkdirSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";

/** Runs `work` while `home`'s Downloads folder is a plain file, and puts no folder back. */
export async function withUnwritableDownloads(home, work) {
  const folder = join(home, "Downloads");
  rmSync(folder, { recursive: true, force: true });
  writeFileSync(folder, "");
  try {
    return await work(folder);
  } finally {
    rmSync(folder, { force: true });
  }
}

/**
 * Runs `work` with a fresh file system of the given tmpfs options mounted on
 * `home`'s Downloads folder (read-only, or too small for the file), and
 * answers what the folder held at the end. Null, and `work` is not run, when
 * this process may not mount.
 */
export async function withDownloadsMount(home, options, work) {
  const folder = join(home, "Downloads");
  rmSync(folder, { recursive: true, force: true });
  mkdirSync(folder);
  try {
    execFileSync("mount", ["-t", "tmpfs", "-o", options, "quorel-e2e-downloads", folder], { stdio: "pipe" });
  } catch {
    return null;
  }
  try {
    await work(folder);
    return readdirSync(folder);
  } finally {
    execFileSync("umount", [folder]);
  }
}
