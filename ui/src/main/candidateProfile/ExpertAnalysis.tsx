// The expert resume analysis: the match card first, then each block whose
// data the stored record holds.
import type { ReactNode } from "react";
import { useLanguage, WrittenLines } from "../../i18n";
import {
  evidenceColour,
  experienceLevel,
  field,
  finiteNumber,
  fitLabel,
  listOf,
  matchPercentage,
  proficiencyColour,
  seniorityYears,
  STRONG_MATCH_FROM,
  textOf,
  textsOf,
  type JsonRecord,
} from "./analysisReading";
import { Block, Chip, MarkedList, Para, Quote, Title } from "./AnalysisParts";

const text = (record: unknown, key: string) => textOf(field(record, key));

function MatchCard({ analysis, short }: { analysis: JsonRecord; short: unknown }) {
  const { t, formatNumber, formatPercent, directionOfText } = useLanguage();
  const percentage = matchPercentage(analysis);
  const strong = percentage >= STRONG_MATCH_FROM;
  const years = seniorityYears(analysis);
  const confidence = textOf(analysis.experience_level_confidence);
  const domain = text(analysis.role_dna, "domain");
  const summary = text(analysis.role_dna, "summary");
  return (
    <div className={`quorel-match-card${strong ? " quorel-match-card--strong" : ""}`} data-match={percentage}>
      <span>{t("overallMatch")}</span>
      <span className="quorel-match-card__figure">{formatPercent(percentage)}</span>
      <strong>{fitLabel(analysis, percentage)}</strong>
      <span>
        {t("experience")}: {experienceLevel(analysis, short)}
        {years !== null && ` | ${formatNumber(years)}`}
        {confidence && ` · confidence ${confidence}`}
      </span>
      {(domain || summary) && (
        // The domain and the summary read as one sentence of the AI's, in its
        // own direction; the card keeps its alignment.
        <span className="quorel-pre-wrap quorel-match-card__dna">
          <span dir={directionOfText(`${domain} ${summary}`)}>
            {domain && <strong>{domain}</strong>}
            {domain && summary && " — "}
            {summary}
          </span>
        </span>
      )}
    </div>
  );
}

function RoleDna({ dna }: { dna: unknown }) {
  const { t, formatPercent } = useLanguage();
  const activities = listOf(field(dna, "core_activities"));
  const tools = textsOf(field(dna, "tools_required"));
  const mustHaves = textsOf(field(dna, "must_haves"));
  if (activities.length + tools.length + mustHaves.length === 0) return null;
  return (
    <Block title={t("roleDNA")}>
      <Para>{text(dna, "summary")}</Para>
      {mustHaves.length > 0 && (
        <>
          <h5>Must-haves</h5>
          <MarkedList items={mustHaves} mark="◆" />
        </>
      )}
      {tools.length > 0 && (
        <p>
          Tools required (JD):{" "}
          {tools.map((tool, index) => (
            <Chip key={index} colour="#2a3a4a">
              <WrittenLines text={tool} />
            </Chip>
          ))}
        </p>
      )}
      {activities.map((activity, index) => {
        const strength = text(activity, "evidence_strength") || "none";
        const score = finiteNumber(field(activity, "score"));
        return (
          <div key={index} className="quorel-analysis-item">
            <Title text={text(activity, "activity")} />{" "}
            <Chip>{text(activity, "importance") || "important"}</Chip>{" "}
            <Chip colour={evidenceColour(strength)}>
              {strength}
              {score !== null && ` · ${formatPercent(Math.round(score * 100))}`}
            </Chip>
            <div>
              <Quote text={text(activity, "evidence_quote")} />
            </div>
            <Para>{text(activity, "skeptical_reading")}</Para>
          </div>
        );
      })}
    </Block>
  );
}

function Items({ items, render }: { items: unknown[]; render: (item: unknown) => ReactNode }) {
  return (
    <>
      {items.map((item, index) => (
        <div key={index} className="quorel-analysis-item">
          {render(item)}
        </div>
      ))}
    </>
  );
}

export function ExpertAnalysis({ analysis, short }: { analysis: JsonRecord; short: unknown }) {
  const { t, formatNumber } = useLanguage();
  const seniority = analysis.seniority_assessment;
  const overqualified = analysis.overqualification_check;
  const mismatch = analysis.domain_mismatch;
  const severity = text(mismatch, "severity");
  const strategy = analysis.interview_strategy;
  const strategyAreas = textsOf(field(strategy, "focus_areas"));
  const focusAreas = textsOf(analysis.focus_areas);
  const tools = listOf(analysis.tools_found);
  const skills = listOf(analysis.hard_skills_verified);
  const transferable = listOf(analysis.transferable_skills);
  const gaps = listOf(analysis.gaps);
  const flags = listOf(analysis.red_flags);
  const strengths = listOf(analysis.hidden_strengths);
  const years = seniorityYears(analysis);

  return (
    <div className="quorel-analysis">
      <MatchCard analysis={analysis} short={short} />
      <RoleDna dna={analysis.role_dna} />
      {seniority !== undefined && seniority !== null && (
        <Block title={t("seniorityAssessment")}>
          <p>
            <strong>{text(seniority, "calculated_level") || experienceLevel(analysis, short)}</strong>
            {years !== null && ` · ${formatNumber(years)}`}
            {text(seniority, "confidence") && ` · ${text(seniority, "confidence")} confidence`}
          </p>
          <Quote text={text(seniority, "evidence")} />
        </Block>
      )}
      {field(overqualified, "is_overqualified") === true && (
        <Block title="Overqualification Check">
          <p>Candidate may be overqualified.</p>
          <Para>{text(overqualified, "reasoning")}</Para>
          <Para label="Risk">{text(overqualified, "risk")}</Para>
          <Para label="Mitigation">{text(overqualified, "mitigation")}</Para>
        </Block>
      )}
      {tools.length > 0 && (
        <Block title="Tools Found">
          <Items
            items={tools}
            render={(tool) => (
              <>
                <Title text={text(tool, "tool")} />{" "}
                <Chip colour={proficiencyColour(text(tool, "proficiency") || "known")}>{text(tool, "proficiency") || "known"}</Chip>
                <Para>{text(tool, "context")}</Para>
              </>
            )}
          />
        </Block>
      )}
      {Array.isArray(analysis.tools_missing) && (
        <Block title="Tools Missing">
          <MarkedList items={textsOf(analysis.tools_missing)} mark="⚪" empty="None" />
        </Block>
      )}
      {skills.length > 0 && (
        <Block title={t("skillAssessment")}>
          <Items
            items={skills}
            render={(skill) => (
              <>
                <Title text={text(skill, "skill")} /> <Chip>{text(skill, "claimed_level") || t("claimed")}</Chip>{" "}
                <Chip colour="#444">evidence: {text(skill, "evidence_strength") || "n/a"}</Chip>
                <div>
                  <Quote text={text(skill, "evidence_quote")} />
                </div>
                <Para label="Skeptical reading">{text(skill, "skeptical_reading")}</Para>
                <Para label="Probe">{text(skill, "verification_question")}</Para>
              </>
            )}
          />
        </Block>
      )}
      {transferable.length > 0 && (
        <Block title={t("transferableSkills")}>
          <Items
            items={transferable}
            render={(item) => (
              <>
                <Title text={text(item, "candidate_skill")} /> → <Title text={text(item, "role_requirement")} />{" "}
                <Chip>{text(item, "transferability")}</Chip>
                <Para>{text(item, "reasoning")}</Para>
                <Para label="Risk">{text(item, "risk")}</Para>
                <Para label="Probe">{text(item, "probe_question")}</Para>
              </>
            )}
          />
        </Block>
      )}
      {severity !== "" && severity.toLowerCase() !== "none" && (
        <Block title="Domain Mismatch">
          <p>
            <WrittenLines text={text(mismatch, "candidate_domain") || "Candidate domain"} /> →{" "}
            <WrittenLines text={text(mismatch, "role_domain") || "Role domain"} />{" "}
            <Chip colour="#7c2d12">{severity}</Chip>
          </p>
          <Para>{text(mismatch, "reasoning")}</Para>
        </Block>
      )}
      {gaps.length > 0 && (
        <Block title="Gaps">
          <Items
            items={gaps}
            render={(gap) => (
              <>
                🟡 <Title text={text(gap, "gap")} /> <Chip>{text(gap, "role_importance")}</Chip>{" "}
                <Chip colour="#333">{text(gap, "recoverability") || "n/a"}</Chip>
                <Para label="Interview focus">{text(gap, "interview_focus")}</Para>
              </>
            )}
          />
        </Block>
      )}
      {flags.length > 0 && (
        <Block title={t("redFlag")}>
          <Items
            items={flags}
            render={(flag) => (
              <>
                🔴 <Title text={text(flag, "flag")} /> <Chip colour="#7f1d1d">{text(flag, "severity")}</Chip>
                <div>
                  <Quote text={text(flag, "evidence")} />
                </div>
                <Para>{text(flag, "actual_assessment")}</Para>
              </>
            )}
          />
        </Block>
      )}
      {strengths.length > 0 && (
        <Block title={t("strengths")}>
          <Items
            items={strengths}
            render={(item) => (
              <>
                ✨ <Title text={text(item, "strength")} />
                <Para>{text(item, "value")}</Para>
                {text(item, "evidence") && (
                  <em className="quorel-pre-wrap">
                    <WrittenLines text={text(item, "evidence")} />
                  </em>
                )}
              </>
            )}
          />
        </Block>
      )}
      <Block title="Focus Areas for Interview">
        <MarkedList items={focusAreas.length > 0 ? focusAreas : strategyAreas} mark="📌" empty="No focus areas identified." />
      </Block>
      {strategy !== undefined && strategy !== null && (
        <Block title="Interview Strategy">
          <p>
            Confidence: <strong>{text(strategy, "confidence_level") || "medium"}</strong>
          </p>
          <MarkedList items={strategyAreas} mark="🎯" />
        </Block>
      )}
    </div>
  );
}
