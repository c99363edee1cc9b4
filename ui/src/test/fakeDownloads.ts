// The shell's side of page downloads in page tests: every file the page
// offers through a link is kept (its URL, name and content) instead of being
// navigated to, and the test answers it with the events the shell sends
// through the fake bridge: started, then saved at a path or failed.
import { vi } from "vitest";
import { DOWNLOAD_EVENT } from "../shell/saveDownload";
import type { FakeBridge } from "./fakeBridge";

export interface OfferedDownload {
  url: string;
  name: string;
  blob: Blob;
}

export interface FakeDownloads {
  offered: OfferedDownload[];
  revoked: string[];
  start: (download: OfferedDownload) => void;
  /** Starts the download if it has not been, then saves it at `path`. */
  save: (download: OfferedDownload, path: string) => void;
  fail: (download: OfferedDownload, error: string) => void;
}

/**
 * `answer`, when given, runs for each offered file just after its click, as a
 * shell that ends every download at once would.
 */
export function captureDownloads(bridge: FakeBridge, answer?: (download: OfferedDownload, shell: FakeDownloads) => void) {
  const blobs = new Map<string, Blob>();
  const started = new Set<string>();
  const start = (download: OfferedDownload) => {
    started.add(download.url);
    bridge.emit(DOWNLOAD_EVENT, { url: download.url, state: "started" });
  };
  const downloads: FakeDownloads = {
    offered: [],
    revoked: [],
    start,
    save: (download, path) => {
      if (!started.has(download.url)) start(download);
      bridge.emit(DOWNLOAD_EVENT, { url: download.url, state: "saved", path });
    },
    fail: (download, error) => {
      if (!started.has(download.url)) start(download);
      bridge.emit(DOWNLOAD_EVENT, { url: download.url, state: "failed", error });
    },
  };
  URL.createObjectURL = (blob: Blob) => {
    const url = `blob:quorel://localhost/${blobs.size + 1}`;
    blobs.set(url, blob);
    return url;
  };
  URL.revokeObjectURL = (url: string) => {
    downloads.revoked.push(url);
  };
  vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (this: HTMLAnchorElement) {
    const url = this.getAttribute("href") ?? "";
    const download = { url, name: this.download, blob: blobs.get(url)! };
    downloads.offered.push(download);
    if (answer) queueMicrotask(() => answer(download, downloads));
  });
  return downloads;
}
