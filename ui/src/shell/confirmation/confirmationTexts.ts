// The questions the page asks before an action, in the page language. A
// "{{slot}}" takes a value of the action: a name or a title is inserted as it
// was written, a number in the page's digits.
import type { PageLanguage, TextValues } from "../../i18n";

const ENGLISH = {
  archiveCandidate: "Archive {{name}}? The candidate can be restored later.",
  endRoundEarly: "End session {{number}} early?",
  closeRole: "Close {{title}}? It will become read-only.",
  deleteRole: "Permanently delete {{title}} and all candidate data? This cannot be undone.",
  deleteArchivedCandidate: "Permanently delete {{name}}? This cannot be undone.",
  deleteCandidateAndRounds: "Permanently delete {{name}} and all sessions? This cannot be undone.",
  removeMember: "Remove {{name}} from the team?",
  clearNotes: "Clear all interview notes?",
  closingDate: "Optional closing date (YYYY-MM-DD)",
} as const;

/** A question the page can ask. */
export type QuestionKey = keyof typeof ENGLISH;

export const CONFIRMATION_TEXTS: Readonly<Record<PageLanguage, Readonly<Record<QuestionKey, string>>>> = {
  en: ENGLISH,
  ar: {
    archiveCandidate: "هل تريد أرشفة {{name}}؟ يمكن استعادة المرشح لاحقًا.",
    endRoundEarly: "هل تريد إنهاء الجلسة {{number}} مبكرًا؟",
    closeRole: "هل تريد إغلاق {{title}}؟ ستصبح للقراءة فقط.",
    deleteRole: "هل تريد حذف {{title}} وجميع بيانات المرشحين نهائيًا؟ لا يمكن التراجع عن ذلك.",
    deleteArchivedCandidate: "هل تريد حذف {{name}} نهائيًا؟ لا يمكن التراجع عن ذلك.",
    deleteCandidateAndRounds: "هل تريد حذف {{name}} وجميع الجلسات نهائيًا؟ لا يمكن التراجع عن ذلك.",
    removeMember: "هل تريد إزالة {{name}} من الفريق؟",
    clearNotes: "هل تريد مسح جميع ملاحظات المقابلة؟",
    closingDate: "تاريخ الإغلاق، اختياري (YYYY-MM-DD)",
  },
};

/** The values of a question's slots, as the dictionary's. */
export type QuestionValues = TextValues;
