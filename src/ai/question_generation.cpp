/*
 * Turns a role profile, a resume and an interviewer type into a prompt, sends it through
 * call_groq_json and reads the reply into a list of exactly twelve questions. generate_questions
 * checks the interviewer type and then hands over to generate_questions_internal, which makes no
 * such check itself. Turning the list into bank entries is a separate step that neither of them
 * runs. Nothing is kept between calls, and failures come back as error results.
 */
#include "ai/question_generation.h"

#include "ai/json_request.h"
#include "json/json.h"
#include "text/interviewer_type.h"
#include "text/text.h"

namespace ai {
namespace {

// The prompt (4 + 6 + 2 questions) and the error message spell this number out, so a change here
// must be made there too.
constexpr std::size_t kQuestionCount = 12;

constexpr const char* kNoResume =
    "(No candidate resume supplied; generate role-specific questions without inventing experience.)";

// An item gets a separator only when text already stands before it: with "; " the items "" and "a"
// give "a", but "a" and "" give "a; ". An empty list gives an empty string.
std::string join(const std::vector<std::string>& items, std::string_view separator) {
  std::string joined;
  for (const std::string& item : items) {
    if (!joined.empty()) joined += separator;
    joined += item;
  }
  return joined;
}

}  // namespace

std::string questions_prompt(const RoleProfile& profile, const std::string& resume_text,
                             const std::string& interviewer_type) {
  const std::string resume = text::is_blank(resume_text) ? kNoResume : resume_text;
  // The key names asked for at the end must stay in step with the json::Record of
  // UniversalQuestion, by which the reply is read.
  return "You are an expert interviewer for " + profile.role_category + " roles at " + profile.seniority_level +
         " level.\n"
         "\n"
         "ROLE PROFILE:\n" +
         json::to_pretty_text(profile) +
         "\n"
         "\n"
         "CANDIDATE RESUME:\n" +
         resume +
         "\n"
         "\n"
         "INTERVIEWER TYPE: " +
         interviewer_type +
         "\n"
         "- recruiter: high-level screening, culture fit, and basic competence verification\n"
         "- hiring_manager: deep professional assessment and hands-on capability\n"
         "- interviewer: focused assigned topic area\n"
         "- admin: adapt to the evidence and role profile\n"
         "\n"
         "Generate exactly 12 interview questions: 4 screening, 6 deep_dive, and 2 behavioral. Every question must be "
         "specific to this role profile, match its complexity, reference the resume when relevant, and include "
         "follow-up probes.\n"
         R"(Return JSON as {"questions":[{"id":"q1","text":"question text","category":"screening|deep_dive|behavioral",)"
         R"("focus_area":"competency","expected_depth":"5_min|10_min|20_min","follow_up_probes":["probe1","probe2"],)"
         R"("resume_connection":"connection to experience"}]}.)";
}

Result<std::vector<UniversalQuestion>> generate_questions_internal(const RoleProfile& profile,
                                                                   const std::string& resume_text,
                                                                   const std::string& interviewer_type,
                                                                   const std::stop_token& stop) {
  Result<nlohmann::json> reply = call_groq_json(questions_prompt(profile, resume_text, interviewer_type), stop);
  if (!reply) return error(reply.error());
  // Takes both an object with a questions key and a bare array. The contains test comes first
  // because operator[] on a non-const object would insert a null under a missing key.
  const nlohmann::json& list =
      reply->is_object() && reply->contains("questions") ? (*reply)["questions"] : *reply;
  Result<std::vector<UniversalQuestion>> questions = json::from_value<std::vector<UniversalQuestion>>(list);
  if (!questions) return error("Invalid universal questions from Groq: " + questions.error());
  // The size must be checked before resize, which would pad a shorter list with blank questions.
  // Eleven questions are an error; fourteen lose the last two. The split into categories is not
  // checked here.
  if (questions->size() < kQuestionCount) {
    return error("Groq returned " + std::to_string(questions->size()) + " questions; expected 12");
  }
  questions->resize(kQuestionCount);
  return questions;
}

// text_ar and rubric_ar stay empty, as the source question has no Arabic.
std::vector<InterviewQuestion> universal_to_interview_questions(const std::vector<UniversalQuestion>& questions) {
  std::vector<InterviewQuestion> bank;
  bank.reserve(questions.size());
  for (const UniversalQuestion& question : questions) {
    InterviewQuestion entry;
    entry.id = question.id;
    entry.category = question.category;
    entry.text_en = question.text;
    // With focus area SQL, depth 10_min and probes A and B this reads "Assess SQL at 10_min depth.
    // Follow-ups: A; B".
    entry.rubric_en = "Assess " + question.focus_area + " at " + question.expected_depth +
                      " depth. Follow-ups: " + join(question.follow_up_probes, "; ");
    entry.focus_area = question.focus_area;
    entry.expected_depth = question.expected_depth;
    entry.follow_up_probes = question.follow_up_probes;
    entry.resume_connection = question.resume_connection;
    bank.push_back(std::move(entry));
  }
  return bank;
}

Result<std::vector<UniversalQuestion>> generate_questions(const RoleProfile& role_profile,
                                                          const std::string& resume_text,
                                                          const std::string& interviewer_type,
                                                          const std::stop_token& stop) {
  // Only the success of the check counts; the normalized value is dropped. Failing here spares a
  // request.
  if (Result<std::string> checked = text::normalize_interviewer_type(interviewer_type); !checked) {
    return error(checked.error());
  }
  return generate_questions_internal(role_profile, resume_text, interviewer_type, stop);
}

}  // namespace ai
