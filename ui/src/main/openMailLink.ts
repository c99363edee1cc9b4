// Hands a mail link to the desktop's mail program through the shell. The page
// does not open the link itself: the engine gives a pop-up window nowhere to
// go, and by the time the commands before it have answered, the click that
// asked for the mail may no longer count as the user's.
import { invoke } from "../bridge";

export const NO_MAIL_PROGRAM = "No mail program opened the message";

/** Resolves whether a mail program took the link; never rejects. */
export async function openMailLink(link: string): Promise<boolean> {
  try {
    await invoke("plugin:mail|open", { link });
    return true;
  } catch {
    return false;
  }
}
