// Help text in which key combinations ("⌘+S", "⌘+Option+I") read left to
// right in both page directions: on an Arabic page each combination is a run
// of its own, so its keys are not mirrored around their plus signs.
const KEY = String.raw`(?:⌘|⌥|⇧|⌃|Option|Shift|Ctrl|[A-Z0-9])`;
const COMBINATION = new RegExp(String.raw`(${KEY}(?:\+${KEY})+)`);

export function KeyCombinations({ text }: { text: string }) {
  // Split with the combination captured: plain text at even places, combinations between.
  return text
    .split(COMBINATION)
    .map((part, index) => (index % 2 === 1 ? <bdi key={index} dir="ltr">{part}</bdi> : part));
}
