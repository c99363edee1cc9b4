// Page after the notes: the team's average, how far its decisions agree, and
// the themes, red flags and strengths it shares.
import type { Drawing } from "./drawing";
import type { ReportExportInput } from "../reportExportInput";
import { continued, startPage } from "./pageFlow";
import { bulletList, sectionTitle } from "./pageParts";
import { BRAND, CONTENT_WIDTH, MARGIN, NEGATIVE, POSITIVE, oneDecimal } from "./reportStyle";
import { labelledTextBlock, textBlock } from "./textBlock";

export function drawConsolidated(drawing: Drawing, input: ReportExportInput): void {
  const view = input.consolidated;
  const title = "Consolidated View";
  const page = { title, subtitle: [input.candidateName, "Team assessment"] };
  let y = startPage(drawing, page, continued(input.candidateName, title));
  y = textBlock(drawing, `Average Score: ${oneDecimal(view?.averageScore)}/5`, MARGIN, y, CONTENT_WIDTH, {
    size: 13,
    bold: true,
  });
  const alignment = view?.decisionAlignment || "Not available";
  y = labelledTextBlock(drawing, "Decision Alignment: ", alignment, MARGIN, y + 4, CONTENT_WIDTH, { size: 11 });
  y = sectionTitle(drawing, "Common Themes", y + 8);
  y = bulletList(drawing, view?.commonThemes ?? [], y, BRAND);
  y = sectionTitle(drawing, "Red Flags", y + 5);
  y = bulletList(drawing, view?.redFlags ?? [], y, NEGATIVE);
  y = sectionTitle(drawing, "Standout Strengths", y + 5);
  bulletList(drawing, view?.standoutStrengths ?? [], y, POSITIVE);
}
