// Text a person or the AI wrote, in whichever language they wrote it. Each of
// its lines is a run of its own whose direction comes from the text direction
// rule, so an Arabic line that starts with a Latin term reads right to left
// and an English line with an Arabic word keeps its full stop at its end. The
// line breaks stay as they were written (the text's box keeps them,
// pre-wrap), and the lines stay aligned with the view around them.
import { useLanguage } from "./context";

const LINE_BREAK = /(\r\n|\r|\n)/;

/** `tag`: the language the text is stored with ("ar", "en"), if any. */
export function WrittenLines({ text, tag }: { text: string; tag?: string | null }) {
  const { directionOfText } = useLanguage();
  // Split with the break captured: lines at even places, breaks between them.
  return text.split(LINE_BREAK).map((part, index) =>
    index % 2 === 1 ? (
      part
    ) : (
      <span key={index} dir={directionOfText(part, tag)}>
        {part}
      </span>
    ),
  );
}
