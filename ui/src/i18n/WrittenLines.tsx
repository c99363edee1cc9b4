// Text a person or the AI wrote, in whichever language they wrote it. Each of
// its lines is a run of its own whose direction comes from its own first
// letter, so an Arabic line in an English view reads right to left and an
// English line on an Arabic page keeps its full stop at its end. The line
// breaks stay as they were written (the text's box keeps them, pre-wrap), and
// the lines stay aligned with the view around them.
const LINE_BREAK = /(\r\n|\r|\n)/;

export function WrittenLines({ text }: { text: string }) {
  // Split with the break captured: lines at even places, breaks between them.
  return text
    .split(LINE_BREAK)
    .map((part, index) => (index % 2 === 1 ? part : <span key={index} dir="auto">{part}</span>));
}
