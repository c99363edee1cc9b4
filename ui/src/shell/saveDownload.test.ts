import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeBridge, type FakeBridge } from "../test/fakeBridge";
import { captureDownloads, type FakeDownloads } from "../test/fakeDownloads";
import { DOWNLOAD_EVENT, DOWNLOAD_NOT_STARTED, DOWNLOAD_START_LIMIT_MS, saveDownload, saveTextDownload } from "./saveDownload";

type Outcome = { saved: string } | { failed: string } | "waiting";

function track(promise: Promise<string>) {
  let outcome: Outcome = "waiting";
  promise.then(
    (path) => (outcome = { saved: path }),
    (reason: unknown) => (outcome = { failed: reason as string }),
  );
  return () => outcome;
}

const flush = () => vi.advanceTimersByTimeAsync(0);

describe("saveDownload", () => {
  let bridge: FakeBridge;
  let shell: FakeDownloads;
  beforeEach(() => {
    vi.useFakeTimers();
    bridge = installFakeBridge();
    shell = captureDownloads(bridge);
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
    delete window.__QUOREL_IPC__;
  });

  it("offers the content under its name through a link that does not stay in the page", async () => {
    const outcome = track(saveTextDownload("notes.txt", "line one", "text/plain;charset=utf-8"));
    expect(shell.offered.map((d) => d.name)).toEqual(["notes.txt"]);
    expect(shell.offered[0]!.blob.type).toBe("text/plain;charset=utf-8");
    expect(await shell.offered[0]!.blob.text()).toBe("line one");
    expect(document.querySelector("a[download]")).toBeNull();
    await flush();
    expect(outcome()).toBe("waiting");
  });

  const ends: Array<[string, (download: FakeDownloads["offered"][number]) => void, Outcome]> = [
    ["saved", (d) => shell.save(d, "/home/ada/Downloads/a.pdf"), { saved: "/home/ada/Downloads/a.pdf" }],
    ["failed", (d) => shell.fail(d, "Failed to locate Downloads: Not a directory"),
      { failed: "Failed to locate Downloads: Not a directory" }],
  ];
  it.each(ends)("settles only when the shell says the download %s, and lets go of the file's memory", async (_, end, expected) => {
    const outcome = track(saveDownload("a.pdf", new Blob(["%PDF"])));
    const [download] = shell.offered;
    shell.start(download!);
    await flush();
    expect(outcome()).toBe("waiting");
    expect(shell.revoked).toEqual([]);
    end(download!);
    await flush();
    expect(outcome()).toEqual(expected);
    expect(shell.revoked).toEqual([download!.url]);
  });

  it("follows its own download only, when another one ends first", async () => {
    const first = track(saveDownload("first.csv", new Blob(["1"])));
    const second = track(saveDownload("second.csv", new Blob(["2"])));
    const [one, two] = shell.offered;
    shell.fail(two!, "Read-only file system");
    bridge.emit(DOWNLOAD_EVENT, { url: "blob:quorel://localhost/elsewhere", state: "saved", path: "/x" });
    bridge.emit(DOWNLOAD_EVENT, null);
    await flush();
    expect([first(), second()]).toEqual(["waiting", { failed: "Read-only file system" }]);
    shell.save(one!, "/home/ada/Downloads/first.csv");
    await flush();
    expect(first()).toEqual({ saved: "/home/ada/Downloads/first.csv" });
  });

  it("gives up a download the shell never starts, and never one that has started", async () => {
    const unstarted = track(saveDownload("lost.csv", new Blob(["1"])));
    const started = track(saveDownload("slow.pdf", new Blob(["2"])));
    const [lost, slow] = shell.offered;
    shell.start(slow!);
    await vi.advanceTimersByTimeAsync(DOWNLOAD_START_LIMIT_MS - 1);
    expect(unstarted()).toBe("waiting");
    await vi.advanceTimersByTimeAsync(1);
    expect(unstarted()).toEqual({ failed: DOWNLOAD_NOT_STARTED });
    expect(shell.revoked).toEqual([lost!.url]);
    // A late word about the given-up download changes nothing.
    shell.save(lost!, "/home/ada/Downloads/lost.csv");
    await vi.advanceTimersByTimeAsync(10 * DOWNLOAD_START_LIMIT_MS);
    expect([unstarted(), started()]).toEqual([{ failed: DOWNLOAD_NOT_STARTED }, "waiting"]);
    shell.save(slow!, "/home/ada/Downloads/slow.pdf");
    await flush();
    expect(started()).toEqual({ saved: "/home/ada/Downloads/slow.pdf" });
  });
});
