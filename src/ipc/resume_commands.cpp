#include "ipc/command_table.h"
#include "resume/resume_parse.h"
#include "resume/resume_upload.h"

namespace ipc {

// Resume intake: storing the uploaded file and extracting its text.
std::vector<Command> resume_commands() {
  using db::DbState;
  const State<DbState> database{"db"};
  const Arg<std::string> candidate_id{"candidateId"};
  return {
      command("upload_resume_file", CommandKind::Sync, resume::upload_resume_file, App{}, database, candidate_id,
              Arg<std::string>{"fileName"}, Arg<std::vector<std::uint8_t>>{"fileBytes"}),
      command("parse_resume_file", CommandKind::Sync, resume::parse_resume_file, App{}, database, candidate_id),
  };
}

}  // namespace ipc
