// A question's text with its values in their slots. A name or a title is an
// isolated run in its own direction, so a Latin name in an Arabic question
// (or an Arabic one in English) keeps its letters' order and leaves the
// question's punctuation where it was; a number is written in the page's
// digits.
import type { ReactNode } from "react";
import { useLanguage } from "../../i18n";
import type { QuestionValues } from "./confirmationTexts";

// Split with the slot's name captured: text at even places, names at odd ones.
const SLOT = /{{(\w+)}}/;

export interface QuestionText {
  /** For a label: the text with its values, without marks of direction. */
  plain: string;
  drawn: ReactNode[];
}

export function useQuestionText(template: string, values: QuestionValues): QuestionText {
  const { formatNumber, directionOfText } = useLanguage();
  const parts = template.split(SLOT);
  const written = (name: string) => {
    const value = values[name];
    return typeof value === "number" ? formatNumber(value) : (value ?? "");
  };
  return {
    plain: parts.map((part, index) => (index % 2 === 0 ? part : written(part))).join(""),
    drawn: parts.map((part, index) =>
      index % 2 === 0 ? (
        part
      ) : (
        <bdi key={index} dir={directionOfText(written(part))}>
          {written(part)}
        </bdi>
      ),
    ),
  };
}
