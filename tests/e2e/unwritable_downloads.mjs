// A Downloads folder that nothing can write, root included: a regular file
// stands where the folder should be, so the folder cannot be made either.
import { rmSync, writeFileSync } from "node:fs";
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

