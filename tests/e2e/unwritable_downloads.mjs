// Downloads folders that nothing can write, root included.
import { mkdirSync, readdirSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";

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
 * that appeared in it. With `name`, the desktop's settings (user-dirs.dirs,
 * under the application's XDG_CONFIG_HOME, `home`/config) put the folder at
 * `home`/`name` for as long.
 */
export async function withDownloadsInKernelFolder(home, work, { name = "Downloads" } = {}) {
  const folder = join(home, name);
  const settings = join(home, "config", "user-dirs.dirs");
  rmSync(folder, { recursive: true, force: true });
  if (name !== "Downloads") {
    mkdirSync(dirname(settings), { recursive: true });
    writeFileSync(settings, `XDG_DOWNLOAD_DIR="$HOME/${name}"\n`);
  }
  const before = readdirSync(KERNEL_FOLDER);
  symlinkSync(KERNEL_FOLDER, folder);
  try {
    await work(folder);
    return readdirSync(KERNEL_FOLDER).filter((entry) => !before.includes(entry));
  } finally {
    rmSync(folder, { force: true });
    if (name !== "Downloads") rmSync(settings, { force: true });
  }
}
