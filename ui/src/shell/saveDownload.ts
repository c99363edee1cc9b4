// Saves a file the page made through the native shell's download: an object
// URL offered by a link's download attribute, which the shell writes into the
// Downloads folder. The shell tells the page, by the link's URL, that the
// download started and then whether the file is on disk or why it is not;
// the returned promise follows that end, so nothing reports a file saved
// before it exists.
//
// A click the shell never turns into a download (no shell at all, or a
// refusal on its way) would leave the promise waiting for good: a download
// that has not started within DOWNLOAD_START_LIMIT_MS is given up. Once it
// has started it is waited for without limit, since its end always comes and
// a slow disk is no failure.
import { errorText, listen } from "../bridge";

export const DOWNLOAD_EVENT = "download";
export const DOWNLOAD_START_LIMIT_MS = 30_000;
export const DOWNLOAD_NOT_STARTED = "The download did not start";

type DownloadState =
  | { url: string; state: "started" }
  | { url: string; state: "saved"; path: string }
  | { url: string; state: "failed"; error: string };

/**
 * Offers `content` as a download named `name`. Resolves with the saved file's
 * path once it is on disk; rejects with the reason as text otherwise.
 */
export function saveDownload(name: string, content: Blob): Promise<string> {
  return new Promise<string>((resolve, reject) => {
    const url = URL.createObjectURL(content);
    const end = () => {
      clearTimeout(startLimit);
      unlisten();
      URL.revokeObjectURL(url);
    };
    const unlisten = listen<DownloadState>(DOWNLOAD_EVENT, ({ payload }) => {
      if (payload?.url !== url) return;
      if (payload.state === "started") {
        clearTimeout(startLimit);
      } else if (payload.state === "saved") {
        end();
        resolve(payload.path);
      } else if (payload.state === "failed") {
        end();
        reject(errorText(payload.error));
      }
    });
    const startLimit = setTimeout(() => {
      end();
      reject(DOWNLOAD_NOT_STARTED);
    }, DOWNLOAD_START_LIMIT_MS);
    const link = document.createElement("a");
    link.href = url;
    link.download = name;
    link.style.display = "none";
    document.body.append(link);
    try {
      link.click();
    } catch (reason) {
      end();
      reject(errorText(reason));
    } finally {
      link.remove();
    }
  });
}

/** saveDownload for text. */
export function saveTextDownload(name: string, text: string, type: string): Promise<string> {
  return saveDownload(name, new Blob([text], { type }));
}
