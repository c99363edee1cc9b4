/*
 * Builds the user prompt by alternating five fixed segments with four caller values, starting and
 * ending with a segment. Position alone ties a value to its slot: nothing is searched for or
 * substituted, so braces and quotes in a job description or resume pass through as plain text. The
 * last segment spells out the JSON keys that the records in analysis_records.h read, so a key
 * renamed on one side only no longer fills its field. The code holds no mutable state, so calls do
 * not affect one another.
 */
#include "resume/analysis_prompt.h"

#include <array>
#include <cstddef>

namespace resume {
namespace {

// The prompt around its slots: the title goes between the first two segments,
// then the interviewer type, the job description and the resume.
constexpr std::array<std::string_view, 5> kPromptSegments = {
R"prompt(You are a meticulous senior hiring SME. Extract role DNA FROM THE JD — do not assume based on title alone.
Role title (context only — JD wins): )prompt",
R"prompt(
Interviewer type: )prompt",
R"prompt(

CRITICAL MINDSET:
- Extract role DNA FROM THE JD — don't assume based on title.
- A Salesforce Developer needs Apex/SOQL, not React.
- A Compliance Officer needs regulatory knowledge, not coding.
- Be critical: 95% match is rare; typical strong candidates score 60-75%.
- Do not inject generic checklists unless the JD itself requires them.

STEP 1 — ROLE DNA (from JD only):
1. Read the JD and extract 5-8 core activities using the JD's own words (not generic labels).
2. Extract tools/technologies the JD actually mentions into role_dna.tools_required.
3. Write role_dna.summary: what this role actually does day-to-day based on the JD.
4. Set role_dna.domain from JD content (e.g. Salesforce development, healthcare compliance, enterprise recruiting).
5. List must_haves that are non-negotiable per the JD.

STEP 2 — RESUME EVIDENCE (per activity):
For EACH core activity, search the resume and set:
- evidence_strength: strong|medium|weak|none
- evidence_quote: exact resume quote, or 'NOT FOUND'
- score: 1.0 strong, 0.7 medium, 0.35 weak, 0.0 none
- skeptical_reading: what the claim might overstate

STEP 3 — MATCH %:
match_percentage = round((sum of activity scores / number of core activities) × 100). Integer 0-100.
overall_fit_score = that same ratio as 0.0-1.0.
Do NOT invent requirements that are not in the JD.

STEP 4 — TOOLS:
tools_found / tools_missing must be based on role_dna.tools_required searched in the resume — not a hardcoded tool list.

STEP 5 — SENIORITY:
Calculate experience_level from years + titles + scope/impact on the resume. Do not assume from the role title alone. Include years_experience.

HARD RULES:
1. EVERY CLAIM must cite a direct resume quote. If uncertain: 'UNCERTAIN — insufficient evidence'. Never guess.
2. Domain hopping is NOT a red flag for normal career progression.
3. Career zigzag is NOT a red flag for standard role changes.
4. Title inflation ONLY if title is 2+ levels above experience evidence.
5. Only flag red_flags with DIRECT resume evidence. Empty red_flags only if truly none.
6. Never invent tools, companies, or achievements absent from the resume.
7. Overqualification check is mandatory.
8. Do not output empty arrays unless truly nothing found for that field.
9. Return human-readable values in the language of the inputs (Arabic/English/mixed). Keep JSON keys exactly as specified.

JOB DESCRIPTION:
)prompt",
R"prompt(

CANDIDATE FULL RESUME:
)prompt",
R"prompt(

Return ONLY JSON:
{"overall_fit_score":0.68,"match_percentage":68,"fit_category":"good_match|strong_match|partial_match|weak_match|misfit","experience_level":"junior|mid|senior|staff","experience_level_confidence":"high|medium|low","role_family":"short domain label from JD","role_dna":{"summary":"what this role actually is per JD","domain":"domain from JD","core_activities":[{"activity":"JD phrase","importance":"non_negotiable|important|nice_to_have","evidence_strength":"strong|medium|weak|none","evidence_quote":"exact quote or NOT FOUND","score":0.7,"skeptical_reading":"take"}],"tools_required":["tool from JD"],"must_haves":["must-have from JD"]},"hard_skills_verified":[{"skill":"skill","claimed_level":"expert|proficient|familiar","evidence_strength":"strong|medium|weak|none","evidence_quote":"exact quote","skeptical_reading":"skeptical take","verification_question":"probe"}],"tools_found":[{"tool":"tool","context":"quote context","proficiency":"expert|proficient|familiar"}],"tools_missing":["tool from JD not on resume"],"gaps":[{"gap":"gap","role_importance":"non_negotiable|important|nice_to_have","recoverability":"high|medium|low","interview_focus":"focus"}],"red_flags":[{"flag":"flag","evidence":"direct quote","severity":"high|medium|low","actual_assessment":"assessment"}],"hidden_strengths":[{"strength":"strength","evidence":"quote","value":"why valuable"}],"focus_areas":["area"],"interview_strategy":{"confidence_level":"high|medium|low","focus_areas":["area"]},"seniority_assessment":{"calculated_level":"senior","evidence":"quote-backed years+title+scope","confidence":"high|medium|low","years_experience":7},"transferable_skills":[{"candidate_skill":"Vue","role_requirement":"React","transferability":"high|medium|low","reasoning":"why","risk":"risk","probe_question":"probe"}],"domain_mismatch":{"candidate_domain":"","role_domain":"","severity":"none|low|medium|high","reasoning":"","gaps":[],"mitigating_factors":[]},"overqualification_check":{"is_overqualified":false,"reasoning":"","risk":"","mitigation":""}})prompt"
};

// Summed at compile time by a lambda called on the spot, so the total follows an edited segment
// without a number to keep in step. It counts bytes, not characters, which is what reserve needs;
// the callers' values are not part of it.
constexpr std::size_t kSegmentsSize = [] {
  std::size_t size = 0;
  for (std::string_view segment : kPromptSegments) size += segment.size();
  return size;
}();

}  // namespace

// The extern declaration in the included header gives this constant external linkage; a
// namespace-scope const without one would be private to this source file. Adjacent literals are
// joined with nothing between them, so the space ending each line keeps its last word apart from
// the next.
const std::string_view kResumeAnalysisSystemText =
    "You are a skeptical senior hiring SME. Extract role DNA from the JD first, then fact-check the resume "
    "against those activities only. Cite quotes or state NOT FOUND. Never speculate. Return valid JSON only. "
    "Never use discriminatory language.";

// With the title "Nurse", the first segment's "JD wins): " is followed by "Nurse", and the second
// segment's leading newline then opens the interviewer type line. An empty value leaves its label
// with nothing after it. The result owns copies, so the views need to last only for the call.
std::string resume_analysis_prompt(std::string_view role_title, std::string_view interviewer_type,
                                   std::string_view jd_text, std::string_view resume_text) {
  // The order must match the slots in kPromptSegments. All four are string views, so a swapped
  // pair would still compile and put a text under the wrong label.
  const std::array<std::string_view, 4> values = {role_title, interviewer_type, jd_text, resume_text};
  std::string prompt;
  // This is the exact final length, each segment and value counted once, so the appends below
  // never reallocate and move a long resume again.
  prompt.reserve(kSegmentsSize + role_title.size() + interviewer_type.size() + jd_text.size() + resume_text.size());
  // Bounded by the values, one fewer than the segments: rounds 0 to 3 each add a segment and the
  // value that belongs after it, the last being the resume.
  for (std::size_t i = 0; i < values.size(); ++i) {
    prompt += kPromptSegments[i];
    prompt += values[i];
  }
  // The fifth segment has no value after it; it closes the prompt with the required JSON shape.
  prompt += kPromptSegments.back();
  return prompt;
}

}  // namespace resume
