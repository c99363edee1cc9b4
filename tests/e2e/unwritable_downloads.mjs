// Downloads folders that nothing can write, root included.
import { readdirSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import { join } from "node:path";

const KERNEL_FOLDER = "/sys/kernel";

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
 * Runs `work` while `home`'s Downloads folder is a link to a folder of the
 * kernel's, in which no file can be made, root included; answers the names
 * that appeared in it.
 */
export async function withDownloadsInKernelFolder(home, work) {
  const folder = join(home, "Downloads");
  rmSync(folder, { recursive: true, force: true });
  const before = readdirSync(KERNEL_FOLDER);
  symlinkSync(KERNEL_FOLDER, folder);
  try {
    await work(folder);
    return readdirSync(KERNEL_FOLDER).filter((name) => !before.includes(name));
  } finally {
    rmSync(folder, { force: true });
  }
}
