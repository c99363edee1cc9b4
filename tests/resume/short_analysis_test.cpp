// The short analysis: derived from the expert one, or read leniently.
#include "resume/short_analysis.h"

#include <gtest/gtest.h>

#include <string>

#include "json/json.h"
#include "resume/analysis_normalization.h"

namespace {

using resume::ResumeAnalysis;
using resume::SmeAnalysis;

// What the lenient reading gives when nothing usable is found: empty lists and the level "mid".
// The table below keeps pointers into this string, which stay valid because it lives as long as
// the program and never changes.
const std::string kEmptyShort =
    R"({"confirmed_skills":[],"claimed_experience":[],"gaps_vs_jd":[],"red_flags":[],"strengths":[],)"
    R"("experience_level":"mid","recommended_focus_areas":[]})";

// A reply as a model writes it: numbers to be recomputed, blanks to be filled,
// a flag to be dropped, fields of the short analysis mixed in, unknown keys.
const char* const kRichReply = R"({
  "overall_fit_score": 0.91, "match_percentage": 91, "fit_category": "", "experience_level": "",
  "role_family": "", "confirmed_skills": ["  Kafka ", 3, ""], "strengths": ["Mentoring"],
  "role_dna": {"summary": "Builds payment APIs", "domain": "Payments",
    "core_activities": [
      {"activity": "Design REST APIs", "evidence_strength": "strong", "evidence_quote": "Designed 40 APIs", "score": 0},
      {"activity": "Run Kafka", "evidence_strength": "weak", "score": 0},
      {"activity": "  ", "score": 1},
      {"activity": "On-call", "evidence_strength": "", "score": 0.7}],
    "tools_required": ["Go", "Kafka"], "must_haves": ["Go"]},
  "hard_skills_verified": [
    {"skill": "Go", "evidence_strength": "Strong", "evidence_quote": "5 years of Go"},
    {"skill": "Kafka", "evidence_strength": "weak", "evidence_quote": "NOT FOUND"},
    {"skill": "", "evidence_strength": "strong"}],
  "tools_missing": ["Terraform", ""],
  "gaps": [{"gap": "No PCI work", "role_importance": "important"}, {"gap": ""}],
  "red_flags": [{"flag": "Short stints", "evidence": "3 jobs in 2 years", "severity": "medium"},
                {"flag": "Typos", "evidence": "", "severity": "low"},
                {"flag": "None really", "evidence": "x", "severity": "None"}],
  "hidden_strengths": [],
  "seniority_assessment": {"calculated_level": "senior", "years_experience": 7},
  "interview_strategy": {"confidence_level": "medium", "focus_areas": []},
  "comment": "ignored"
})";

// Follows one reply through the whole chain: strict reading into the expert form, normalisation in
// place, derivation of the short form, then filling its empty fields from a lenient reading of the
// same reply.
TEST(ShortAnalysisTest, ARichReplyIsNormalisedDerivedAndMerged) {
  const nlohmann::json reply = nlohmann::json::parse(kRichReply);
  Result<SmeAnalysis> analysis = json::from_value<SmeAnalysis>(reply);
  ASSERT_TRUE(analysis) << analysis.error();
  resume::normalize(*analysis);
  // The blank activity is dropped and the others score 1.0 for strong, 0.35 for weak and 0.7 for
  // medium. Their mean is 2.05 / 3 = 0.68333334, hence 68 percent, and the reply's own 0.91 and 91
  // are discarded. The blank role family ends up as the domain, the blank level as the calculated
  // level, and the weak activity becomes the focus area in both places. Blank skills, tools and
  // gaps are still present at this stage; only activities and red flags have been thinned out.
  EXPECT_EQ(json::to_text(*analysis),
            R"({"overall_fit_score":0.68333334,"match_percentage":68,"fit_category":"good_match",)"
            R"("experience_level":"senior","experience_level_confidence":"","role_family":"Payments",)"
            R"("role_dna":{"summary":"Builds payment APIs","domain":"Payments","core_activities":[)"
            R"({"activity":"Design REST APIs","importance":"","evidence_strength":"strong",)"
            R"("evidence_quote":"Designed 40 APIs","score":1.0,"skeptical_reading":""},)"
            R"({"activity":"Run Kafka","importance":"","evidence_strength":"weak","evidence_quote":"",)"
            R"("score":0.35,"skeptical_reading":""},)"
            R"({"activity":"On-call","importance":"","evidence_strength":"medium","evidence_quote":"",)"
            R"("score":0.7,"skeptical_reading":""}],"tools_required":["Go","Kafka"],"must_haves":["Go"]},)"
            R"("hard_skills_verified":[{"skill":"Go","claimed_level":"","evidence_strength":"Strong",)"
            R"("evidence_quote":"5 years of Go","skeptical_reading":"","verification_question":""},)"
            R"({"skill":"Kafka","claimed_level":"","evidence_strength":"weak","evidence_quote":"NOT FOUND",)"
            R"("skeptical_reading":"","verification_question":""},{"skill":"","claimed_level":"",)"
            R"("evidence_strength":"strong","evidence_quote":"","skeptical_reading":"","verification_question":""}],)"
            R"("tools_found":[],"tools_missing":["Terraform",""],"gaps":[{"gap":"No PCI work",)"
            R"("role_importance":"important","recoverability":"","interview_focus":""},{"gap":"","role_importance":"",)"
            R"("recoverability":"","interview_focus":""}],"red_flags":[{"flag":"Short stints",)"
            R"("evidence":"3 jobs in 2 years","severity":"medium","actual_assessment":""}],"hidden_strengths":[],)"
            R"("focus_areas":["Run Kafka"],"interview_strategy":{"confidence_level":"medium",)"
            R"("focus_areas":["Run Kafka"]},"seniority_assessment":{"calculated_level":"senior",)"
            R"("evidence":"","confidence":"","years_experience":7.0},"transferable_skills":[],)"
            R"("domain_mismatch":{"candidate_domain":"","role_domain":"","severity":"","reasoning":"","gaps":[],)"
            R"("mitigating_factors":[]},"overqualification_check":{"is_overqualified":false,"reasoning":"",)"
            R"("risk":"","mitigation":""}})");

  ResumeAnalysis summary = resume::legacy_from_sme(*analysis);
  // Read as a short analysis, the same reply offers "Kafka" as its confirmed skill and "Mentoring"
  // as its strength.
  const ResumeAnalysis lenient = resume::parse_analysis_value(reply);
  resume::merge_empty_fields(summary, lenient);
  // Confirmed skills came from the evidence, so the reply's own list is not
  // taken; strengths were empty and are.
  EXPECT_EQ(json::to_text(summary),
            R"({"confirmed_skills":["Go"],"claimed_experience":[{"area":"Go","years":0.0,"evidence":"5 years of Go"},)"
            R"({"area":"Kafka","years":0.0,"evidence":"NOT FOUND"}],"gaps_vs_jd":["No PCI work","Terraform",)"
            R"("Weak evidence: Run Kafka"],"red_flags":["Short stints — 3 jobs in 2 years"],"strengths":["Mentoring"],)"
            R"("experience_level":"senior","recommended_focus_areas":["Run Kafka"]})");
}

TEST(ShortAnalysisTest, EmptyDerivedFieldsAreTakenFromTheLenientReading) {
  ResumeAnalysis derived;
  ResumeAnalysis lenient;
  lenient.confirmed_skills = {"SQL"};
  lenient.strengths = {"Calm"};
  lenient.experience_level = "junior";
  // Gaps are not among the merged fields, so this text must not appear even though the derived
  // list is empty.
  lenient.gaps_vs_jd = {"never merged"};
  resume::merge_empty_fields(derived, lenient);
  EXPECT_EQ(json::to_text(derived),
            R"({"confirmed_skills":["SQL"],"claimed_experience":[],"gaps_vs_jd":[],"red_flags":[],)"
            R"("strengths":["Calm"],"experience_level":"junior","recommended_focus_areas":[]})");

  // Fields that already hold something win over the lenient ones; nothing is appended to them.
  ResumeAnalysis full;
  full.confirmed_skills = {"Go"};
  full.experience_level = "staff";
  resume::merge_empty_fields(full, lenient);
  EXPECT_EQ(full.confirmed_skills, std::vector<std::string>{"Go"});
  EXPECT_EQ(full.experience_level, "staff");
}

TEST(ShortAnalysisTest, AFlagWithoutEvidenceIsListedAlone) {
  SmeAnalysis analysis;
  // The values are flag, evidence, severity and assessment. Normalisation isn't run here, and the
  // derivation itself keeps a low flag without evidence; it only leaves out the dash.
  analysis.red_flags = {{"Typos", "", "low", ""}};
  analysis.focus_areas = {};
  // The strategy's focus areas are used because the top-level list is empty.
  analysis.interview_strategy.focus_areas = {"Fallback"};
  const ResumeAnalysis summary = resume::legacy_from_sme(analysis);
  EXPECT_EQ(summary.red_flags, std::vector<std::string>{"Typos"});
  EXPECT_EQ(summary.recommended_focus_areas, std::vector<std::string>{"Fallback"});
}

struct LenientCase {
  const char* json;
  const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LenientCase. Failures then show the JSON of the row instead of raw pointers.
void PrintTo(const LenientCase& c, std::ostream* out) { *out << c.json; }

class LenientReadingTest : public ::testing::TestWithParam<LenientCase> {};

// Comparing the serialised text covers all seven fields at once, including those the input never
// mentions.
TEST_P(LenientReadingTest, TakesWhatFitsAndDropsTheRest) {
  EXPECT_EQ(json::to_text(resume::parse_analysis_value(nlohmann::json::parse(GetParam().json))), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LenientReadingTest,
    ::testing::Values(
        LenientCase{"[1,2]", kEmptyShort.c_str()}, LenientCase{"42", kEmptyShort.c_str()},
        LenientCase{"null", kEmptyShort.c_str()},
        LenientCase{R"({"confirmed_skills":"Go","experience_level":7,"strengths":{"a":"b"}})", kEmptyShort.c_str()},
        LenientCase{R"({"red_flags":[" a ",1,"","\u3000",null,"b"],"experience_level":"  ÉLEVÉ "})",
                    R"({"confirmed_skills":[],"claimed_experience":[],"gaps_vs_jd":[],"red_flags":["a","b"],)"
                    R"("strengths":[],"experience_level":"élevé","recommended_focus_areas":[]})"},
        LenientCase{R"({"experience_level":""})",
                    R"({"confirmed_skills":[],"claimed_experience":[],"gaps_vs_jd":[],"red_flags":[],)"
                    R"("strengths":[],"experience_level":"","recommended_focus_areas":[]})"},
        LenientCase{R"({"claimed_experience":[{"area":" Go ","years":2.5,"evidence":" shipped "},)"
                    R"({"area":"SQL","years":"4","evidence":3},{"area":" "},{"years":2},"Go",)"
                    R"({"area":"Rust","years":3}],"experience_level":"Senior"})",
                    R"({"confirmed_skills":[],"claimed_experience":[{"area":"Go","years":2.5,"evidence":"shipped"},)"
                    R"({"area":"SQL","years":0.0,"evidence":""},{"area":"Rust","years":3.0,"evidence":""}],)"
                    R"("gaps_vs_jd":[],"red_flags":[],"strengths":[],"experience_level":"senior",)"
                    R"("recommended_focus_areas":[]})"}));

TEST(StoredShortAnalysisTest, ReadsLenientlyOrGivesNothing) {
  // An empty object counts as nothing stored, with or without spaces around it. Valid JSON
  // followed by more text is refused as a whole.
  for (const char* nothing : {"", "  \n", "{}", " {} ", "not json", R"({"strengths":[]} x)"}) {
    EXPECT_FALSE(resume::analysis_from_json(nothing)) << nothing;
  }
  // Spaces around the object are accepted, and the 5 is dropped without losing the rest of the
  // list.
  const std::optional<ResumeAnalysis> stored = resume::analysis_from_json(R"( {"strengths":["Calm", 5]} )");
  // Stops the test here when nothing was read, since the lines below dereference the optional.
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->strengths, std::vector<std::string>{"Calm"});
  EXPECT_EQ(stored->experience_level, "mid");
}

}  // namespace
