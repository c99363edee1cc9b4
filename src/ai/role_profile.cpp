/*
 * Classifies a job description by asking the AI service for one JSON object and reading it into a
 * RoleProfile. classify_role runs prompt, request and reading in that order and stops at the first
 * that fails.
 */
#include "ai/role_profile.h"

#include "ai/json_request.h"
#include "json/json.h"
#include "text/text.h"

namespace ai {

std::string classification_prompt(const std::string& job_description) {
  // The keys of this shape are the ones the json::Record of RoleProfile reads. The listed values
  // are only asked for; classify_role does not compare the reply with them.
  return "Analyze this job description and classify it. This must work for any role, including engineering, QA, SEO, "
         "architecture, Salesforce, product, sales, compliance, and administration.\n"
         "\n"
         "JOB DESCRIPTION:\n" +
         job_description +
         "\n"
         "\n"
         "Return exactly this JSON shape:\n"
         R"({"role_category":"technical_engineering|sales|design|product|operations|hr|finance|legal|other",)"
         R"("seniority_level":"junior|mid|senior|staff|executive","primary_skills":["skill1"],)"
         R"("secondary_skills":["skill2"],"key_responsibilities":["responsibility"],)"
         R"("interview_focus_areas":["area1","area2","area3"],)"
         R"("suggested_interview_structure":{"screening":["topic"],"deep_dive":["topic"],"cultural":["topic"]},)"
         R"("question_complexity":"high_level_conceptual|hands_on_technical|process_oriented|relationship_based",)"
         R"("red_flags_to_probe":["flag"]})";
}

Result<RoleProfile> classify_role(const std::string& jd_text, const std::stop_token& stop) {
  // Checked first, so that a blank description costs no request.
  if (text::is_blank(jd_text)) return error("Job description is required");
  Result<nlohmann::json> reply = call_groq_json(classification_prompt(jd_text), stop);
  if (!reply) return error(reply.error());
  Result<RoleProfile> profile = json::from_value<RoleProfile>(*reply);
  if (!profile) return error("Invalid role profile from Groq: " + profile.error());
  return profile;
}

}  // namespace ai
