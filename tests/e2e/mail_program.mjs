// A stand-in for the desktop's mail program, in XDG folders of its own that
// the application is given through `env`: it is registered for mailto: links
// and writes each link it is started with to a file, one a line. Without
// `registered`, nothing handles mail links.
//
// Either way the application sees the system's data folders without their
// programs (their "applications" folders, where a mail program installed on
// the machine would register), so only the stand-in can answer; everything
// else in them (settings schemas, the MIME database, icons) stays in reach.
import { chmodSync, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, symlinkSync, writeFileSync }
  from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { until } from "./driver.mjs";

const DESKTOP_ID = "quorel-e2e-mail.desktop";
const systemDataDirs = (process.env.XDG_DATA_DIRS || "/usr/local/share:/usr/share").split(":").filter(Boolean);
const systemConfigDirs = process.env.XDG_CONFIG_DIRS || "/etc/xdg";

// Links every entry of the system's data folders but "applications" into
// `share`; where two folders hold an entry, the first one's wins, as it would.
function systemDataWithoutPrograms(share) {
  const taken = new Set(["applications"]);
  for (const folder of systemDataDirs.filter(existsSync)) {
    for (const entry of readdirSync(folder).filter((name) => !taken.has(name))) {
      symlinkSync(join(folder, entry), join(share, entry));
      taken.add(entry);
    }
  }
}

export function standInMailProgram({ registered = true } = {}) {
  const folder = mkdtempSync(join(tmpdir(), "quorel-e2e-mail-"));
  const share = join(folder, "share");
  const received = join(folder, "received");
  mkdirSync(join(share, "applications"), { recursive: true });
  systemDataWithoutPrograms(share);
  // The application's own XDG_CONFIG_HOME and XDG_DATA_HOME are new and empty.
  const env = { XDG_DATA_DIRS: share };
  if (registered) {
    const program = join(folder, "mail-program");
    writeFileSync(program, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${received}'\n`);
    chmodSync(program, 0o755);
    writeFileSync(join(share, "applications", DESKTOP_ID), [
      "[Desktop Entry]", "Type=Application", "Name=Quorel test mail", `Exec=${program} %u`,
      "MimeType=x-scheme-handler/mailto;", "NoDisplay=true", "",
    ].join("\n"));
    const config = join(folder, "config");
    mkdirSync(config);
    writeFileSync(join(config, "mimeapps.list"), `[Default Applications]\nx-scheme-handler/mailto=${DESKTOP_ID}\n`);
    env.XDG_CONFIG_DIRS = `${config}:${systemConfigDirs}`;
  }
  const links = () => (existsSync(received) ? readFileSync(received, "utf8").split("\n").slice(0, -1) : []);
  return {
    env,
    links,
    // Resolves with every link received once there are `count`.
    received: (count) => until(() => links().length >= count && links(), `${count} mail link(s) at the mail program`),
    close: () => rmSync(folder, { recursive: true, force: true }),
  };
}
