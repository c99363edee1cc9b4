#include "ai/question_generation.h"
#include "ai/role_profile.h"
#include "ai/scoring_rubric.h"
#include "ipc/command_table.h"

namespace ipc {

// The AI commands that work on no stored record: they take nothing from the
// database and check no permission.
std::vector<Command> role_generation_commands() {
  return {
      command("classify_role", CommandKind::Async, db::classify_role, Arg<std::string>{"jdText"}, Stop{}),
      command("generate_questions", CommandKind::Async, db::generate_questions, Arg<db::RoleProfile>{"roleProfile"},
              Arg<std::string>{"resumeText"}, Arg<std::string>{"interviewerType"}, Stop{}),
      command("generate_scoring_rubric", CommandKind::Async, db::generate_scoring_rubric,
              Arg<db::RoleProfile>{"roleProfile"}, Stop{}),
  };
}

}  // namespace ipc
