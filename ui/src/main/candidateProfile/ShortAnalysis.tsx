// The short resume analysis, shown when no expert analysis is stored.
import { useLanguage } from "../../i18n";
import { field, shortStrengths, textOf, textsOf } from "./analysisReading";
import { Block, MarkedList } from "./AnalysisParts";

export function ShortAnalysis({ analysis }: { analysis: unknown }) {
  const { t } = useLanguage();
  return (
    <div className="quorel-analysis">
      <p>
        Experience Level: {textOf(field(analysis, "experience_level")) || "Unknown"} <span className="quorel-muted">(inferred)</span>
      </p>
      <div className="quorel-analysis-columns">
        <Block title={t("strengths")}>
          <MarkedList items={shortStrengths(analysis)} mark="🟢" empty="No strengths identified." />
        </Block>
        <Block title={t("weaknesses")}>
          <MarkedList items={textsOf(field(analysis, "gaps_vs_jd"))} mark="🟡" empty="No gaps identified." />
        </Block>
      </div>
      <Block title={t("redFlag")}>
        <MarkedList items={textsOf(field(analysis, "red_flags"))} mark="🔴" empty="No red flags identified." />
      </Block>
      <Block title="Focus Areas for Interview">
        <MarkedList items={textsOf(field(analysis, "recommended_focus_areas"))} mark="📌" empty="No focus areas identified." />
      </Block>
    </div>
  );
}
