/*
 * Fills a database with two reported interview rounds of the same shape in different languages.
 * The texts are constants, and add_round turns one set of them into rows: the candidate, a session
 * that refers to it, the asked questions, and last the report through write_final_report. Later
 * steps use the ids of earlier rows, so the order matters. A failing step ends the work with its
 * error, and nothing here undoes the rows already added. On success the caller gets the ids,
 * grouped by language.
 */
#include "report_export_rounds.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "reports/final_report_write.h"
#include "reports/stored_reports.h"
#include "sessions/questions_asked.h"

namespace bench {
namespace {

// The wording of one round, without its figures: the scores are set in add_round and
// kQuestionScores and are the same for both languages. custom_scores holds the labels of the
// manager's scores, not their values. The lists may have any length as far as this type goes, but
// questions has to stay in step with kQuestionScores.
struct RoundTexts {
  const char* candidate;
  std::array<const char*, 3> category_notes;  // technical, communication, culture fit
  std::vector<std::string> strengths;
  std::vector<std::string> weaknesses;
  std::vector<std::string> gaps;
  std::vector<std::string> questions;
  std::vector<std::string> moments;
  std::array<const char*, 3> custom_scores;
  std::vector<std::string> manager_notes;
  const char* rationale;
};

// Every field needs a value. A candidate or rationale left out would be a null pointer, and
// add_round builds text from both. The initialisers must also keep the order in which RoundTexts
// declares its fields, or the code does not compile.
const RoundTexts kEnglish{
    .candidate = "Dana Li",
    .category_notes = {"Explained the write path of the order service and its failure modes in depth.",
                       "Clear and structured, if long-winded on the queueing design.",
                       "Credits the team for every win; asked about on-call load and review habits."},
    .strengths = {"Deep Go and PostgreSQL experience across three production systems",
                  "Measures before optimising and can show the numbers",
                  "Designed the retry queue that ended the nightly order outages",
                  "Writes runbooks that the on-call rotation actually uses",
                  "Calm, methodical debugging under time pressure",
                  "Mentored two juniors into owning services of their own",
                  "Balances delivery dates against the cost of technical debt",
                  "Reads query plans fluently and fixed the slowest reports"},
    .weaknesses = {"Little exposure to Kubernetes operations beyond deploying",
                   "Vague on cost trade-offs between managed and self-hosted queues",
                   "Has not owned an incident review process end to end",
                   "Tends to over-engineer the first version of a design",
                   "Limited front-end knowledge for a full-stack team",
                   "Few examples of working with product managers on scope",
                   "Unsure about data retention rules for personal data",
                   "Prefers written discussion and was slow in the whiteboard part"},
    .gaps = {"Claims team lead; led one project of three people for six months",
             "Lists Kafka, but only consumed topics another team ran",
             "Says 99.99% uptime; the figure covers one service, not the platform",
             "Résumé dates overlap by four months between two employers",
             "Certified in AWS, yet unsure how IAM roles are assumed across accounts",
             "Mentions load testing at scale; tests ran at a tenth of production traffic"},
    .questions = {"Walk me through the write path of the last service you owned.",
                  "How did you find the cause of the nightly order outages?",
                  "When would you choose a queue over a synchronous call?",
                  "How do you decide what to measure before optimising?",
                  "Tell me about an incident you led and what changed afterwards.",
                  "How do you keep a schema migration safe on a busy table?",
                  "How would you cut the cost of the reporting database by half?",
                  "What did you teach the juniors you mentored, and how?",
                  "How do you push back on a date you think is unrealistic?",
                  "Describe a design you over-engineered and what you learned.",
                  "How would you run this service on Kubernetes from day one?",
                  "What would you change first in our on-call rotation?"},
    .moments = {"Walked through the orders outage minute by minute",
                "Sketched the retry queue with its back-off and dead-letter path",
                "Showed the query plan that made the monthly report fast",
                "Admitted the first queue design was too complex and why",
                "Explained how the runbook cut the mean time to repair",
                "Described coaching a junior through their first incident",
                "Pushed back on a launch date with a risk list",
                "Asked sharp questions about our on-call load"},
    .custom_scores = {"System design", "Ownership", "Mentoring"},
    .manager_notes = {"Strongest backend candidate this quarter; the outage story checked out with the reference.",
                      "Confirm the team-lead claim with the previous manager before any offer.",
                      "Salary expectation is at the top of the band; room for a signing bonus instead.",
                      "Would pair well with the platform team's Kubernetes work.",
                      "Needs a product-minded partner; put her next to the payments PM.",
                      "Ask the panel for a second opinion on the whiteboard part.",
                      "Notice period is eight weeks; start date would slip to the next quarter.",
                      "Prefers a hybrid week with two office days.",
                      "Interested in leading the reporting rewrite next year.",
                      "Overall: move to the final round with the CTO."},
    .rationale = "Strong backend depth with evidence from production incidents; the gaps are in operations "
                 "and scope work, which the team can cover in the first six months.",
};

// Has as many entries in each list as kEnglish, so that the two reports differ in script and
// wording but not in structure; an entry added to one belongs in the other too. Several sentences
// mix Arabic with Latin names and digits, and the candidate's name and the score labels are Latin,
// so the exported text runs in both directions.
const RoundTexts kArabic{
    .candidate = "Layla Haddad",
    .category_notes = {"شرحت مسار الكتابة في خدمة الطلبات وأنماط فشلها بعمق.",
                       "واضحة ومنظمة، مع إطالة في شرح تصميم الطوابير.",
                       "تنسب النجاح إلى الفريق وسألت عن عبء المناوبة وعادات المراجعة."},
    .strengths = {"خبرة عميقة في Go وPostgreSQL في ثلاثة أنظمة إنتاجية",
                  "تقيس قبل أن تحسن الأداء وتعرض الأرقام",
                  "صممت طابور إعادة المحاولة الذي أنهى أعطال الطلبات الليلية",
                  "تكتب أدلة تشغيل يستخدمها فريق المناوبة فعلاً",
                  "تصحيح هادئ ومنهجي للأخطاء تحت ضغط الوقت",
                  "أرشدت مطورين مبتدئين حتى تولى كل منهما خدمة خاصة به",
                  "توازن بين مواعيد التسليم وكلفة الدين التقني",
                  "تقرأ خطط الاستعلام بطلاقة وأصلحت أبطأ التقارير"},
    .weaknesses = {"خبرة قليلة في تشغيل Kubernetes بعد النشر",
                   "غير واضحة في موازنة كلفة الطوابير المدارة والمستضافة ذاتياً",
                   "لم تتولَّ مراجعة الحوادث من أولها إلى آخرها",
                   "تميل إلى المبالغة في تعقيد النسخة الأولى من التصميم",
                   "معرفة محدودة بالواجهات الأمامية لفريق متكامل",
                   "أمثلة قليلة على العمل مع مديري المنتجات في تحديد النطاق",
                   "غير متأكدة من قواعد الاحتفاظ بالبيانات الشخصية",
                   "تفضل النقاش المكتوب وكانت بطيئة في جزء السبورة"},
    .gaps = {"تقول إنها قائدة فريق، وقادت مشروعاً واحداً من ثلاثة أشخاص ستة أشهر",
             "تذكر Kafka لكنها استهلكت مواضيع يديرها فريق آخر فقط",
             "تقول إن التوافر 99.99٪ والرقم يخص خدمة واحدة لا المنصة كلها",
             "تتداخل التواريخ في السيرة الذاتية أربعة أشهر بين جهتي عمل",
             "تحمل شهادة AWS ولم تعرف كيف تُفترض أدوار IAM بين الحسابات",
             "تذكر اختبارات حمل واسعة وقد جرت بعُشر حركة الإنتاج"},
    .questions = {"اشرحي مسار الكتابة في آخر خدمة توليتِها.",
                  "كيف وجدتِ سبب أعطال الطلبات الليلية؟",
                  "متى تختارين طابوراً بدلاً من استدعاء متزامن؟",
                  "كيف تقررين ما تقيسينه قبل تحسين الأداء؟",
                  "حدثينا عن حادث قدتِه وما الذي تغير بعده.",
                  "كيف تجعلين ترحيل المخطط آمناً على جدول مزدحم؟",
                  "كيف تخفضين كلفة قاعدة بيانات التقارير إلى النصف؟",
                  "ماذا علمتِ المبتدئين الذين أرشدتِهم، وكيف؟",
                  "كيف تعترضين على موعد ترينه غير واقعي؟",
                  "صفي تصميماً بالغتِ في تعقيده وما تعلمتِه منه.",
                  "كيف تشغلين هذه الخدمة على Kubernetes من اليوم الأول؟",
                  "ما أول ما تغيرينه في جدول المناوبة لدينا؟"},
    .moments = {"شرحت عطل الطلبات دقيقة بدقيقة",
                "رسمت طابور إعادة المحاولة مع التراجع ومسار الرسائل الميتة",
                "عرضت خطة الاستعلام التي سرّعت التقرير الشهري",
                "اعترفت بأن تصميم الطابور الأول كان معقداً وبينت السبب",
                "شرحت كيف قلّص دليل التشغيل متوسط زمن الإصلاح",
                "وصفت إرشاد مبتدئ خلال أول حادث له",
                "اعترضت على موعد إطلاق بقائمة مخاطر",
                "طرحت أسئلة دقيقة عن عبء المناوبة لدينا"},
    .custom_scores = {"System design", "Ownership", "Mentoring"},
    .manager_notes = {"أقوى مرشحة للخلفية هذا الربع، وقصة العطل تأكدت من المرجع.",
                      "يجب التحقق من ادعاء قيادة الفريق مع المدير السابق قبل أي عرض.",
                      "توقعات الراتب في أعلى النطاق، ويمكن تقديم مكافأة توقيع بدلاً من ذلك.",
                      "ستعمل جيداً مع فريق المنصة في مشروع Kubernetes.",
                      "تحتاج إلى شريك يهتم بالمنتج، فلنضعها مع مدير منتج المدفوعات.",
                      "نطلب رأياً ثانياً من اللجنة في جزء السبورة.",
                      "فترة الإشعار ثمانية أسابيع، فيتأخر البدء إلى الربع التالي.",
                      "تفضل أسبوعاً مختلطاً بيومين في المكتب.",
                      "مهتمة بقيادة إعادة كتابة نظام التقارير العام المقبل.",
                      "الخلاصة: ننتقل إلى الجولة النهائية مع المدير التقني."},
    .rationale = "عمق قوي في الخلفية مع أدلة من حوادث الإنتاج، والفجوات في التشغيل وتحديد النطاق "
                 "يمكن للفريق سدها في الأشهر الستة الأولى.",
};

// One score for each of the twelve questions in either text. Nothing here compares the two counts:
// a thirteenth question needs a thirteenth score and a larger array size. Raising the size alone
// would compile and add a score of 0.
constexpr std::array<std::uint8_t, 12> kQuestionScores = {4, 5, 4, 3, 5, 4, 2, 4, 3, 3, 2, 4};

// Puts before in front of each line and between only between lines, with none at the end. The
// lines "a" and "b" with a bullet and a line break give "• a\n• b"; an empty list gives an empty
// string.
std::string joined_lines(const std::vector<std::string>& lines, const char* before, const char* between) {
  std::string text;
  for (const std::string& line : lines) {
    // The text so far, not a counter, tells whether this is the first line. That works because a
    // line or its prefix has some text; empty lines at the start with an empty prefix would get no
    // separator.
    if (!text.empty()) text += between;
    text += before + line;
  }
  return text;
}

// Adds one candidate with one reported round to the role and returns the three ids. It opens no
// transaction of its own, so a caller that gets an error may find the candidate, the session or
// the questions already in the database.
Result<ExportedRound> add_round(db::Connection& connection, std::int64_t role_id, const RoundTexts& texts) {
  // The candidate and session ids stay 0 until their rows exist; a caller does not see them in
  // that state, because the failing paths return an error instead of the round.
  ExportedRound round{.role_id = role_id};
  Result<std::int64_t> added = connection.execute(
      "INSERT INTO candidates (role_id, name, email, pipeline_stage) VALUES (?1, ?2, 'bench@example.com', "
      "'in_progress')",
      {role_id, std::string_view(texts.candidate)});
  if (!added) return error(added.error());
  // Has to be read before the next insert on this connection, which would replace the value with
  // the session's id.
  round.candidate_id = connection.last_insert_rowid();

  nlohmann::json custom = nlohmann::json::array();
  for (std::size_t i = 0; i < texts.custom_scores.size(); ++i) {
    // The scores rise by half a point with the index: 3.5, 4.0 and 4.5 for the three labels. The
    // first entry becomes {"label":"System design","score":3.5}.
    custom.push_back({{"label", texts.custom_scores[i]}, {"score", 3.5 + 0.5 * static_cast<double>(i)}});
  }
  // A blank line between notes keeps them apart as paragraphs within the single manager_notes
  // column.
  const std::string notes = joined_lines(texts.manager_notes, "", "\n\n");
  const std::string custom_text = custom.dump();
  // The session starts out 50 minutes in the past by SQLite's clock, which is in UTC: added at
  // 12:00:00, it gets a created_at of 11:10:00. Columns not named here, such as status, are left
  // to the table's defaults; the report is added by the final write below.
  added = connection.execute(
      "INSERT INTO sessions (candidate_id, role_id, interviewer_name, interviewer_type, session_type, "
      "created_at, manager_notes, custom_category_scores_json) "
      "VALUES (?1, ?2, 'Omar Haddad', 'hiring_manager', 'technical_deep_dive', datetime('now', '-50 minutes'), ?3, ?4)",
      {round.candidate_id, role_id, notes, custom_text});
  if (!added) return error(added.error());
  // This id ties the rest together: the questions, the report's own id and the final write all use
  // it.
  round.session_id = connection.last_insert_rowid();

  std::vector<sessions::QuestionAskedEntry> asked;
  for (const std::string& question : texts.questions) {
    // Only the text differs between entries. Status, time and category are the same for all of
    // them, so the order in the list is what tells first from last.
    asked.push_back({.text = question, .status = "asked", .at = "1767225600", .rationale = "", .category = "deep_dive"});
  }
  // The session row must exist by now, since the questions are saved under its id. The first error
  // ends the round here, before any report is written.
  if (Result<void> saved = sessions::save_questions_asked(connection, round.session_id, asked); !saved) {
    return error(saved.error());
  }

  reports::InterviewReport report;
  report.report_id = round.session_id;
  // These figures are set by hand and not worked out from one another: the three categories
  // average 4.33 and the question scores 3.58, while the overall score is 4. Changing one does not
  // update the rest.
  report.overall_score = 4;
  report.technical = {4, texts.category_notes[0]};
  report.communication = {4, texts.category_notes[1]};
  report.culture_fit = {5, texts.category_notes[2]};
  report.key_strengths = texts.strengths;
  report.key_weaknesses = texts.weaknesses;
  report.resume_vs_reality_gaps = texts.gaps;
  report.decision = "Yes";
  report.rationale = texts.rationale;
  // The key moments have no list of their own in the report. They travel as one text, a bullet and
  // a line for each moment, the same form that the write benchmark uses for its summary.
  report.transcript_summary = joined_lines(texts.moments, "\u2022 ", "\n");
  const std::vector<std::uint8_t> scores(kQuestionScores.begin(), kQuestionScores.end());
  // The second value is the transcript, and nullopt means that this write brings none. Rationale,
  // summary and decision are passed beside the stored report as well as within the report it is
  // made from, so all of them must come from the same report object.
  Result<reports::Completion> written = reports::write_final_report(
      connection, {round.session_id, std::nullopt, reports::stored_report(report, scores), report.rationale,
                   report.transcript_summary, report.decision});
  if (!written) return error(written.error());
  return round;
}

}  // namespace

// Adds the English round first and the Arabic one only if that succeeded. If the Arabic round
// fails, the English rows stay, and their ids are not returned. A second call adds two more
// candidates, since nothing here looks for existing ones.
Result<ExportedRounds> add_exported_rounds(db::Connection& connection, std::int64_t role_id) {
  Result<ExportedRound> english = add_round(connection, role_id, kEnglish);
  // The prefix names the language, because both rounds run the same code and could fail with the
  // same message.
  if (!english) return error("the English round: " + english.error());
  Result<ExportedRound> arabic = add_round(connection, role_id, kArabic);
  if (!arabic) return error("the Arabic round: " + arabic.error());
  return ExportedRounds{*english, *arabic};
}

}  // namespace bench
