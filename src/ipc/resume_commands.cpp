#include "ipc/command_table.h"
#include "resume/resume_parse.h"
#include "resume/resume_upload.h"

namespace ipc {

// Resume intake: storing the uploaded file and extracting its text. Both run
// on a task: a file of up to 5 MiB, and the PDF reader that may work on one
// for 20 s, must not keep either window waiting.
std::vector<Command> resume_commands() {
  using db::DbState;
  const State<DbState> database{"db"};
  const Arg<std::string> candidate_id{"candidateId"};
  return {
      command("upload_resume_file", CommandKind::Async, resume::upload_resume_file, App{}, database, candidate_id,
              Arg<std::string>{"fileName"}, Arg<std::vector<std::uint8_t>>{"fileBytes"}),
      command("parse_resume_file", CommandKind::Async, resume::parse_resume_file, App{}, database, candidate_id,
              Stop{}),
  };
}

}  // namespace ipc
