/*
 * Asks the AI service for a weighted scoring rubric that fits a role profile and reads the reply
 * into a ScoringRubric. The public function only forwards to the internal one, which builds the
 * prompt, sends it and converts the JSON.
 */
#include "ai/scoring_rubric.h"

#include "ai/json_request.h"
#include "json/json.h"

namespace ai {

// The profile goes in as pretty JSON, so the model sees the skills and responsibilities it is told
// to adapt to.
std::string rubric_prompt(const RoleProfile& profile) {
  return "For this role profile, create a weighted scoring rubric appropriate to its category, seniority, "
         "responsibilities, and complexity. Return exactly four categories covering role-specific professional "
         "competence, problem solving, communication, and culture contribution; adapt their names and criteria to "
         "this role. The weights must sum to 1.0.\n"
         "\n"
         "ROLE PROFILE:\n" +
         json::to_pretty_text(profile) +
         "\n"
         "\n"
         R"(Return JSON: {"categories":[{"name":"Role-appropriate competency","weight":0.4,)"
         R"("criteria":["criterion1","criterion2"],"1_star":"poor evidence","3_star":"acceptable evidence",)"
         R"("5_star":"exceptional evidence"}]})";
}

// Four categories and weights summing to 1.0 are requests in the prompt; this function does not
// count or add them up itself.
Result<ScoringRubric> generate_scoring_rubric_internal(const RoleProfile& profile, const std::stop_token& stop) {
  Result<nlohmann::json> reply = call_groq_json(rubric_prompt(profile), stop);
  if (!reply) return error(reply.error());
  Result<ScoringRubric> rubric = json::from_value<ScoringRubric>(*reply);
  if (!rubric) return error("Invalid scoring rubric from Groq: " + rubric.error());
  return rubric;
}

Result<ScoringRubric> generate_scoring_rubric(const RoleProfile& role_profile, const std::stop_token& stop) {
  return generate_scoring_rubric_internal(role_profile, stop);
}

}  // namespace ai
