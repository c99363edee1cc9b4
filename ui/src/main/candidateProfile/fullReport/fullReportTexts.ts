// The full report's own texts, in the page language. The language buttons
// name their language in that language whatever the page shows.
import type { PageLanguage } from "../../../i18n";

export interface FullReportTexts {
  button: string;
  compiling: string;
  title: string;
  /** The subtitle's last part, after the candidate's name and the role's title. */
  roundCount: (rounds: string) => string;
  download: string;
  summary: string;
  notableDetails: string;
  conflictingFeedback: string;
  focusAreas: string;
  commonFeedback: string;
  recommendation: string;
  rounds: string;
  languageTitle: string;
  languageQuestion: string;
  downloaded: string;
}

export const FULL_REPORT_TEXTS: Record<PageLanguage, FullReportTexts> = {
  en: {
    button: "View full report",
    compiling: "Compiling report…",
    title: "Full interview report",
    roundCount: (rounds) => `${rounds} rounds`,
    download: "Download",
    summary: "Summary",
    notableDetails: "Notable details",
    conflictingFeedback: "Conflicting feedback",
    focusAreas: "Focus areas",
    commonFeedback: "Common feedback",
    recommendation: "Recommendation",
    rounds: "Rounds",
    languageTitle: "Report language",
    languageQuestion: "Do you want to download the report in Arabic or English?",
    downloaded: "Report downloaded",
  },
  ar: {
    button: "عرض التقرير الكامل",
    compiling: "جاري إعداد التقرير...",
    title: "التقرير الكامل",
    roundCount: (rounds) => `${rounds} جولات`,
    download: "تنزيل",
    summary: "الملخص",
    notableDetails: "تفاصيل بارزة",
    conflictingFeedback: "ملاحظات متعارضة",
    focusAreas: "مجالات التركيز",
    commonFeedback: "ملاحظات مشتركة",
    recommendation: "التوصية",
    rounds: "الجولات",
    languageTitle: "لغة التقرير",
    languageQuestion: "هل تريد تنزيل التقرير بالعربية أم بالإنجليزية؟",
    downloaded: "تم تنزيل التقرير",
  },
};

export const REPORT_LANGUAGES = [
  { lang: "en", name: "English" },
  { lang: "ar", name: "العربية" },
] as const satisfies ReadonlyArray<{ lang: PageLanguage; name: string }>;
