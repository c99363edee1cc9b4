/*
 * Builds the table entries that classify a role text and generate questions, rubrics and whole
 * roles. Each one is asynchronous, is wrapped in service_call for the AI service and passes Stop
 * as its last argument. Question and rubric generation take a role profile from the caller, while
 * the two commands from roles work through the database state.
 */
#include "ai/question_generation.h"
#include "ai/role_profile.h"
#include "ai/scoring_rubric.h"
#include "ipc/command_table.h"
#include "roles/role_generation.h"

namespace ipc {

// The commands that wait for the AI service. classify_role, generate_questions
// and generate_scoring_rubric work on no stored record and check nothing.
std::vector<Command> role_generation_commands() {
  // create_role_and_generate takes the same CreateRoleInput under the same name as create_role, so
  // a change to that record reaches both commands.
  return {
      service_call(kAiService,
                   command("classify_role", CommandKind::Async, ai::classify_role, Arg<std::string>{"jdText"}, Stop{})),
      service_call(kAiService, command("generate_questions", CommandKind::Async, ai::generate_questions,
                                       Arg<ai::RoleProfile>{"roleProfile"}, Arg<std::string>{"resumeText"},
                                       Arg<std::string>{"interviewerType"}, Stop{})),
      service_call(kAiService, command("generate_scoring_rubric", CommandKind::Async, ai::generate_scoring_rubric,
                                       Arg<ai::RoleProfile>{"roleProfile"}, Stop{})),
      service_call(kAiService, command("create_role_and_generate", CommandKind::Async, roles::create_role_and_generate,
                                       State<db::DbState>{"db"}, Arg<roles::CreateRoleInput>{"input"}, Stop{})),
      service_call(kAiService,
                   command("regenerate_role_questions", CommandKind::Async, roles::regenerate_role_questions,
                           State<db::DbState>{"db"}, Arg<std::int64_t>{"id"}, Stop{})),
  };
}

}  // namespace ipc
