// The text fields every view uses. dir="auto" lets each value run in its own
// direction: Latin typed on an Arabic page ("Sam O.", an e-mail address) keeps
// its order, and Arabic typed on an English page reads right to left, while
// the page's layout keeps its own direction. A field follows the first letter
// typed rather than the word count that decides the direction of drawn text,
// so the line being typed does not turn round under the caret halfway through
// a sentence; once saved, the text is drawn by that rule.
import type { ComponentProps } from "react";

export function TextInput(props: ComponentProps<"input">) {
  return <input dir="auto" {...props} />;
}

export function TextArea(props: ComponentProps<"textarea">) {
  return <textarea dir="auto" {...props} />;
}
