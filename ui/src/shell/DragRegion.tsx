// A header area that moves its window when dragged, like a title bar. Clicks
// on buttons, links and fields inside it keep working.
import type { HTMLAttributes, MouseEvent } from "react";
import { startWindowDrag } from "../bridge";

const INTERACTIVE = "button, a, input, textarea, select, [role='button']";

export function DragRegion({ onMouseDown, ...rest }: HTMLAttributes<HTMLElement>) {
  const begin = (event: MouseEvent<HTMLElement>) => {
    onMouseDown?.(event);
    if (event.button !== 0 || (event.target as Element).closest(INTERACTIVE)) return;
    startWindowDrag();
  };
  return <header data-drag-region="" onMouseDown={begin} {...rest} />;
}
