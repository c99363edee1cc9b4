// The short AI analysis of a resume just added: its level and chip groups.
// Every text came from the AI service and is shown as text.
import { useLanguage, WrittenLines } from "../../i18n";
import { analysisSummary } from "./analysisSummary";

export function AnalysisChips({ reply }: { reply: unknown }) {
  const { directionOfText } = useLanguage();
  const { level, groups } = analysisSummary(reply);
  return (
    <div className="quorel-add-candidate__analysis">
      <h3>AI Analysis</h3>
      <p>
        Level: <span dir={directionOfText(level)}>{level}</span>
      </p>
      {groups.map((group) => (
        <div key={group.label} className="quorel-add-candidate__chips">
          <h4>{group.label}</h4>
          <ul className="quorel-chip-list">
            {group.items.map((item, index) => (
              <li key={index} className="quorel-chip quorel-pre-wrap">
                <WrittenLines text={item} />
              </li>
            ))}
          </ul>
        </div>
      ))}
    </div>
  );
}
