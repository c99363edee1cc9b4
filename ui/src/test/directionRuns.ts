// What decides the reading direction of a text the page shows: the nearest
// element around it that sets a direction (a dir attribute, or a bdi, whose
// direction comes from its own text). The page's own dir="rtl" or "ltr" on a
// container counts too, so a text that nothing of its own isolates reports
// its container's direction.

export interface DirectionRun {
  /** "auto", "ltr" or "rtl": the direction that element sets. */
  dir: string;
  /** The element holds the text and nothing else. */
  alone: boolean;
}

/** The run around each text node that reads exactly `text`, in document order. */
export function directionRunsOf(text: string, scope: ParentNode = document.body): DirectionRun[] {
  const runs: DirectionRun[] = [];
  const walker = document.createTreeWalker(scope as Node, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (node.nodeValue === text) runs.push(runOf(node));
  }
  return runs;
}

function runOf(node: Node): DirectionRun {
  for (let element = node.parentElement; element; element = element.parentElement) {
    const dir = element.getAttribute("dir");
    if (dir === null && element.localName !== "bdi") continue;
    return { dir: dir ?? "auto", alone: element.textContent === node.nodeValue };
  }
  return { dir: "none", alone: false };
}

/** A run whose direction comes from the text's first strong letter and that holds nothing else. */
export const OWN_DIRECTION: DirectionRun = { dir: "auto", alone: true };

/** A right-to-left run that holds the text and nothing else. */
export const RIGHT_TO_LEFT: DirectionRun = { dir: "rtl", alone: true };

/** A left-to-right run that holds the text and nothing else. */
export const LEFT_TO_RIGHT: DirectionRun = { dir: "ltr", alone: true };
