// The JSON form of the analysis records: the stored format other parts of the
// application and the page read by key.
#include "resume/analysis_records.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "json/json.h"

namespace {

using resume::ResumeAnalysis;
using resume::SmeAnalysis;

// Compares written records with literal JSON and puts the same input through json::from_text and
// json::from_value, so that both readers are held to one behaviour. This default text is the base:
// a default record must be written as exactly this, an empty object must read back to it, and
// default_sme_with derives other expected texts from it. read_both_ways turns a record or a fault
// into text, so one comparison covers either outcome. Later tests pin down where the readers
// differ, in the order of faults and in repeated keys.
const std::string kDefaultSme =
    R"({"overall_fit_score":0.0,"match_percentage":0,"fit_category":"","experience_level":"",)"
    R"("experience_level_confidence":"","role_family":"","role_dna":{"summary":"","domain":"","core_activities":[],)"
    R"("tools_required":[],"must_haves":[]},"hard_skills_verified":[],"tools_found":[],"tools_missing":[],"gaps":[],)"
    R"("red_flags":[],"hidden_strengths":[],"focus_areas":[],"interview_strategy":{"confidence_level":"",)"
    R"("focus_areas":[]},"seniority_assessment":{"calculated_level":"","evidence":"","confidence":"",)"
    R"("years_experience":0.0},"transferable_skills":[],"domain_mismatch":{"candidate_domain":"","role_domain":"",)"
    R"("severity":"","reasoning":"","gaps":[],"mitigating_factors":[]},"overqualification_check":)"
    R"({"is_overqualified":false,"reasoning":"","risk":"","mitigation":""}})";

// The default analysis as written, with each fragment replaced in turn.
std::string default_sme_with(const std::vector<std::pair<std::string, std::string>>& replacements) {
  // Each fragment replaces only its first match, so it has to carry enough text to be unique:
  // "focus_areas":[] alone occurs twice, and the top-level one would be changed.
  std::string text = kDefaultSme;
  for (const auto& [from, to] : replacements) {
    const std::size_t at = text.find(from);
    // An ASSERT cannot be used in a function that returns a value, so the miss is recorded here
    // and the check below keeps replace from throwing on npos.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
  }
  return text;
}

// Reads as stored text and as a parsed value; a text error loses its position suffix.
std::pair<std::string, std::string> read_both_ways(const std::string& text) {
  const Result<SmeAnalysis> from_text = json::from_text<SmeAnalysis>(text);
  // parse throws on malformed text, so only well-formed JSON can be passed to this helper; broken
  // text is tested through from_text directly.
  const Result<SmeAnalysis> from_value = json::from_value<SmeAnalysis>(nlohmann::json::parse(text));
  std::string text_outcome = from_text ? json::to_text(*from_text) : from_text.error();
  // A parsed value no longer knows its position in the text, so the suffix has to go before the
  // two faults can be equal. The test on from_text keeps a record that was read well from being
  // cut.
  if (const std::size_t at = text_outcome.find(" at line "); !from_text && at != std::string::npos) {
    text_outcome.resize(at);
  }
  return {text_outcome, from_value ? json::to_text(*from_value) : from_value.error()};
}

TEST(AnalysisRecordsTest, DefaultsAreWrittenAsTheStoredFormat) {
  EXPECT_EQ(json::to_text(SmeAnalysis{}), kDefaultSme);
  EXPECT_EQ(json::to_text(ResumeAnalysis{}),
            R"({"confirmed_skills":[],"claimed_experience":[],"gaps_vs_jd":[],"red_flags":[],"strengths":[],)"
            R"("experience_level":"","recommended_focus_areas":[]})");
  ResumeAnalysis claimed;
  claimed.claimed_experience = {{"Go", 2.5f, "Wrote \"x\"\tdaily"}};
  // The quotes and the tab inside the evidence must come out escaped, and 2.5 without extra
  // digits.
  EXPECT_EQ(json::to_text(claimed.claimed_experience), R"([{"area":"Go","years":2.5,"evidence":"Wrote \"x\"\tdaily"}])");
}

struct TypeCase {
  const char* json;
  const char* outcome;  // the fault, or "" when it reads as the default analysis
};

void PrintTo(const TypeCase& c, std::ostream* out) { *out << c.json; }

class AnalysisFieldTypeTest : public ::testing::TestWithParam<TypeCase> {};

TEST_P(AnalysisFieldTypeTest, TextAndValueReadersAgree) {
  // An outcome whose first character is the terminator is the empty string, which stands for the
  // default analysis.
  const std::string expected = *GetParam().outcome ? GetParam().outcome : kDefaultSme;
  const auto [from_text, from_value] = read_both_ways(GetParam().json);
  EXPECT_EQ(from_text, expected);
  EXPECT_EQ(from_value, expected);
}

// A missing key is filled with its default, but a null is refused, for lists, strings and nested
// records alike. The integer field takes no 68.0, though its value is whole. A number of the right
// kind but out of range is an invalid value and not an invalid type: 3000000000 is above the
// 32-bit limit of 2147483647, and 1e39 is above the largest float, about 3.4e38.
INSTANTIATE_TEST_SUITE_P(
    Table, AnalysisFieldTypeTest,
    ::testing::Values(
        TypeCase{"{}", ""}, TypeCase{"[]", ""},
        // Unknown keys, also ones differing only in case, are skipped at any depth.
        TypeCase{R"({"Match_Percentage":"x","role_dna":{"extra":null,"core_activities":[]},"more":[1,{}]})", ""},
        TypeCase{R"({"gaps":null})", "invalid type: null, expected a sequence"},
        TypeCase{R"({"fit_category":null})", "invalid type: null, expected a string"},
        TypeCase{R"({"role_dna":null})", "invalid type: null, expected struct RoleDna"},
        TypeCase{R"({"match_percentage":68.0})", "invalid type: floating point `68.0`, expected i32"},
        TypeCase{R"({"match_percentage":"68"})", "invalid type: string \"68\", expected i32"},
        TypeCase{R"({"match_percentage":3000000000})", "invalid value: integer `3000000000`, expected i32"},
        TypeCase{R"({"overqualification_check":{"is_overqualified":0}})",
                 "invalid type: integer `0`, expected a boolean"},
        TypeCase{R"({"overqualification_check":{"is_overqualified":"false"}})",
                 "invalid type: string \"false\", expected a boolean"},
        TypeCase{R"({"role_dna":{"core_activities":[{"score":"0.7"}]}})",
                 "invalid type: string \"0.7\", expected f32"},
        TypeCase{R"({"seniority_assessment":{"years_experience":1e39}})",
                 "invalid value: floating point `1e39`, expected f32"},
        TypeCase{R"({"tools_missing":["a",1]})", "invalid type: integer `1`, expected a string"},
        TypeCase{R"("analysis")", "invalid type: string \"analysis\", expected struct SmeAnalysis"}));

TEST(AnalysisRecordsTest, NumbersAreTakenAsReadAndWholeFloatsKeepTheirPoint) {
  // The integers 1 and 7 go into float fields and are written as 1.0 and 7.0. The percentage of -5
  // stays, since reading does not clamp; that is left to normalize. The strategy is given as an
  // array, whose items fill its fields in order.
  const std::string read =
      R"({"overall_fit_score":1,"match_percentage":-5,"seniority_assessment":{"years_experience":7},)"
      R"("interview_strategy":["high",["a"]],"role_dna":{"core_activities":[{"activity":"Ship","score":0.35}]}})";
  const std::string expected = default_sme_with(
      {{R"("overall_fit_score":0.0,"match_percentage":0)", R"("overall_fit_score":1.0,"match_percentage":-5)"},
       {R"("core_activities":[])",
        R"("core_activities":[{"activity":"Ship","importance":"","evidence_strength":"","evidence_quote":"",)"
        R"("score":0.35,"skeptical_reading":""}])"},
       {R"("interview_strategy":{"confidence_level":"","focus_areas":[]})",
        R"("interview_strategy":{"confidence_level":"high","focus_areas":["a"]})"},
       {R"("years_experience":0.0)", R"("years_experience":7.0)"}});
  EXPECT_EQ(read_both_ways(read), std::make_pair(expected, expected));
  // A percentage above 100 is likewise kept as it was read.
  EXPECT_EQ(read_both_ways(R"({"match_percentage":250})").second,
            default_sme_with({{R"("match_percentage":0)", R"("match_percentage":250)"}}));
}

TEST(AnalysisRecordsTest, TheArrayFormFillsFieldsInDeclaredOrder) {
  const std::string expected =
      default_sme_with({{R"("overall_fit_score":0.0,"match_percentage":0,"fit_category":"")",
                         R"("overall_fit_score":0.68,"match_percentage":68,"fit_category":"good_match")"}});
  // The array may stop early: three items fill the first three fields and the others keep their
  // defaults.
  EXPECT_EQ(read_both_ways(R"([0.68,68,"good_match"])"), std::make_pair(expected, expected));

  // Every field given a fitting value, and one more.
  nlohmann::json twenty = nlohmann::json::parse(R"([0.5,50,"","","",""])");
  while (twenty.size() < 20) twenty.push_back(nlohmann::json::array());
  // The record has 19 fields, six plain ones and 13 lists or nested records. An empty array fits
  // each of those 13, because a record also reads from an array, so the length is the only fault
  // left to report.
  const Result<SmeAnalysis> too_long = json::from_value<SmeAnalysis>(twenty);
  ASSERT_FALSE(too_long);
  EXPECT_EQ(too_long.error(), "invalid length 20, expected fewer elements in array");
}

TEST(AnalysisRecordsTest, AParsedValueReportsTheFirstFaultInKeyOrderAndTextInDocumentOrder) {
  // nlohmann::json keeps object keys sorted, so the value reader meets gaps first, while the text
  // reader meets match_percentage first, as written.
  const std::string both = R"({"match_percentage":"x","gaps":null})";
  EXPECT_EQ(read_both_ways(both), std::make_pair(std::string("invalid type: string \"x\", expected i32"),
                                                 std::string("invalid type: null, expected a sequence")));
}

TEST(AnalysisRecordsTest, StoredTextRefusesRepeatsAndAnythingAfterTheRecord) {
  // Columns count from 1, which puts column 18 on the colon after the second key, where the repeat
  // is known.
  EXPECT_EQ(json::from_text<SmeAnalysis>(R"({"gaps":[],"gaps":[]})").error(), "duplicate field `gaps` at line 1 column 18");
  EXPECT_EQ(json::from_text<SmeAnalysis>("{} {}").error(), "trailing characters at line 1 column 4");
  // Whitespace on either side of the record, line breaks included, does not count as trailing
  // characters.
  EXPECT_TRUE(json::from_text<SmeAnalysis>(" \r\n\t{}\n "));
  // The parsed reply has already kept the last of repeated keys.
  const Result<SmeAnalysis> last = json::from_value<SmeAnalysis>(nlohmann::json::parse(R"({"role_family":"a","role_family":"b"})"));
  ASSERT_TRUE(last);
  EXPECT_EQ(last->role_family, "b");
}

TEST(AnalysisRecordsTest, AWrittenAnalysisReadsBackTheSame) {
  SmeAnalysis analysis;
  // The writer must give enough digits for this float to read back as the same value, or the two
  // texts compared at the end would differ.
  analysis.overall_fit_score = 0.6833333f;
  analysis.role_family = "هندسة — backend/infra\tteam";
  analysis.role_dna.core_activities = {{"Design APIs", "important", "strong", "\"built 40 APIs\"", 1.0f, "scope?"}};
  analysis.red_flags = {{"Gap", "2019–2021", "low", "travel"}};
  analysis.seniority_assessment.years_experience = 7.5f;
  analysis.overqualification_check.is_overqualified = true;
  analysis.domain_mismatch.gaps = {"payments"};
  const std::string written = json::to_text(analysis);
  // Letters outside ASCII and the slash are written as they are, while the tab becomes \t.
  EXPECT_NE(written.find(R"("role_family":"هندسة — backend/infra\tteam")"), std::string::npos) << written;
  const Result<SmeAnalysis> back = json::from_text<SmeAnalysis>(written);
  ASSERT_TRUE(back) << back.error();
  // Comparing the written forms checks each field that the writer puts out, without naming them
  // one by one.
  EXPECT_EQ(json::to_text(*back), written);
}

}  // namespace
