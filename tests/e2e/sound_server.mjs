// A PulseAudio server of the test's own, reachable only through its own
// socket: a null sink whose monitor is the default source, kept running by a
// silent 20 ms stream (a new monitor stream otherwise waits up to 2 s for
// audio), and a spoken phrase, made here, to play into it.
//
// startSoundServer() answers null when no server can be started, so that the
// caller can skip; QUOREL_REQUIRE_SOUND_SERVER=1 (the project's test command
// sets it) makes that a failure instead.
import { execFileSync, spawn } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const sink = "quorel_e2e";

function available(tool) {
  try {
    execFileSync("sh", ["-c", `command -v ${tool}`], { stdio: "ignore" });
    return true;
  } catch {
    return false;
  }
}

export async function startSoundServer() {
  if (!available("pulseaudio")) return unavailable("pulseaudio is not installed");
  for (const tool of ["pactl", "pacat", "paplay", "espeak-ng", "sox"]) {
    if (!available(tool)) throw new Error(`${tool} is missing`);
  }
  const work = mkdtempSync(join(tmpdir(), "quorel-e2e-sound-"));
  const env = {
    ...process.env,
    HOME: work,
    PULSE_RUNTIME_PATH: join(work, "runtime"),
    PULSE_STATE_PATH: join(work, "state"),
    XDG_RUNTIME_DIR: join(work, "runtime"),
    XDG_CONFIG_HOME: join(work, "config"),
    PULSE_SERVER: `unix:${join(work, "native")}`,
  };
  for (const folder of [env.PULSE_RUNTIME_PATH, env.PULSE_STATE_PATH, env.XDG_CONFIG_HOME]) {
    mkdirSync(folder, { recursive: true });
  }
  const children = [];
  const stop = () => {
    for (const child of children) child.kill();
    rmSync(work, { recursive: true, force: true });
  };
  const run = (tool, args) => execFileSync(tool, args, { env, stdio: ["ignore", "pipe", "pipe"] });

  children.push(
    spawn(
      "pulseaudio",
      ["-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--disable-shm",
       `--load=module-native-protocol-unix socket=${join(work, "native")} auth-anonymous=1`],
      { env, stdio: "ignore" },
    ),
  );
  let answering = false;
  for (const deadline = Date.now() + 60000; Date.now() < deadline && !answering;) {
    try {
      run("pactl", ["info"]);
      answering = true;
    } catch {
      if (children[0].exitCode !== null) break;
      await new Promise((r) => setTimeout(r, 100));
    }
  }
  if (!answering) {
    stop();
    return unavailable("the sound server did not start");
  }

  run("pactl", ["load-module", "module-null-sink", `sink_name=${sink}`, "rate=48000", "channels=2"]);
  run("pactl", ["set-default-source", `${sink}.monitor`]);
  const player = `exec pacat --playback --device=${sink} --latency-msec=20 --raw --format=float32le --rate=48000`;
  children.push(spawn("sh", ["-c", `${player} --channels=2 </dev/zero`], { env, stdio: "ignore" }));
  const spoken = join(work, "spoken.wav");
  const fixture = join(work, "speech.wav");
  run("espeak-ng", ["-w", spoken, "The candidate explained the design of the storage layer."]);
  run("sox", [spoken, "-r", "48000", "-c", "2", fixture]);

  return {
    // What the application needs to reach this server and no other.
    env: {
      PULSE_SERVER: env.PULSE_SERVER,
      PULSE_RUNTIME_PATH: env.PULSE_RUNTIME_PATH,
      PULSE_STATE_PATH: env.PULSE_STATE_PATH,
    },
    // How many streams record from the server now.
    recordingStreams: () =>
      run("pactl", ["list", "short", "source-outputs"]).toString().split("\n").filter(Boolean).length,
    playPhrase: () => run("paplay", [`--device=${sink}`, fixture]),
    close: stop,
  };
}

function unavailable(reason) {
  if (process.env.QUOREL_REQUIRE_SOUND_SERVER === "1") {
    throw new Error(`a sound server is required here (QUOREL_REQUIRE_SOUND_SERVER=1): ${reason}`);
  }
  return null;
}
