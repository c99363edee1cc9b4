#include "ai/question_generation.h"
#include "ai/role_profile.h"
#include "ai/scoring_rubric.h"
#include "db/role_generation.h"
#include "ipc/command_table.h"

namespace ipc {

// The commands that wait for the AI service. classify_role, generate_questions
// and generate_scoring_rubric work on no stored record and check nothing.
std::vector<Command> role_generation_commands() {
  return {
      command("classify_role", CommandKind::Async, db::classify_role, Arg<std::string>{"jdText"}, Stop{}),
      command("generate_questions", CommandKind::Async, db::generate_questions, Arg<db::RoleProfile>{"roleProfile"},
              Arg<std::string>{"resumeText"}, Arg<std::string>{"interviewerType"}, Stop{}),
      command("generate_scoring_rubric", CommandKind::Async, db::generate_scoring_rubric,
              Arg<db::RoleProfile>{"roleProfile"}, Stop{}),
      command("create_role_and_generate", CommandKind::Async, db::create_role_and_generate,
              State<db::DbState>{"db"}, Arg<db::CreateRoleInput>{"input"}, Stop{}),
      command("regenerate_role_questions", CommandKind::Async, db::regenerate_role_questions,
              State<db::DbState>{"db"}, Arg<std::int64_t>{"id"}, Stop{}),
  };
}

}  // namespace ipc
