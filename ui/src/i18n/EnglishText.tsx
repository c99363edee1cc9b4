// A fixed English text that the dictionary has no Arabic for. On an Arabic
// page it is one left-to-right run inside the right-to-left line, so it keeps
// its word order and its closing full stop (or "…") at its end, while the line
// itself stays aligned with the page.
import type { ReactNode } from "react";

export function EnglishText({ children }: { children: ReactNode }) {
  return <bdi dir="ltr">{children}</bdi>;
}
