// The listed question bank under its heading; the questions are model output.
import { useLanguage } from "../../i18n";
import type { ListedBank } from "./questionBank";

export function QuestionBankList({ bank }: { bank: ListedBank }) {
  const { formatNumber, directionOfText } = useLanguage();
  return (
    <section className="quorel-question-bank">
      {/* An English heading: on an Arabic page it keeps its own order. */}
      <h3 dir="auto">
        {bank.label} ({formatNumber(bank.questions.length)}) — auto-selected
      </h3>
      {bank.questions.length === 0 ? (
        <p className="quorel-muted" dir="auto">
          No questions generated yet.
        </p>
      ) : (
        <ol className="quorel-question-bank__list">
          {bank.questions.map((question, index) => (
            <li key={index}>
              <span className="quorel-muted">
                {formatNumber(index + 1)}. [<bdi>{question.category}</bdi>]
              </span>
              <p className="quorel-pre-wrap" dir={directionOfText(question.text_en)}>
                {question.text_en}
              </p>
            </li>
          ))}
        </ol>
      )}
    </section>
  );
}
