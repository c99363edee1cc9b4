#include "ipc/command_table.h"
#include "suggestions/next_question.h"
#include "suggestions/question_history.h"
#include "suggestions/session_cache.h"

namespace ipc {

// The live interview's question help: its per-round context, the next
// question, and the log of what became of each question. Round ids arrive
// here as decimal text. Only the next question waits for the AI service.
std::vector<Command> suggestion_commands() {
  const State<db::DbState> database{"db"};
  const Arg<std::string> session_id{"sessionId"};
  const Arg<std::string> question_text{"questionText"};
  const State<suggestions::SessionCache> session_cache{"session_cache"};
  return {
      service_call(kAiService,
                   command("suggest_next_question", CommandKind::Async, suggestions::suggest_next_question, database,
                           session_cache, session_id, Arg<std::string>{"recentTranscript"},
                           Arg<std::string>{"previousSessionsSummary"}, OptionalArg<std::string>{"companyContext"},
                           OptionalArg<double>{"elapsedMinutes"}, Stop{})),
      command("warm_suggestion_cache", CommandKind::Sync, suggestions::warm_suggestion_cache, database, session_cache,
              session_id),
      command("list_question_history", CommandKind::Sync, suggestions::list_question_history, database, session_id),
      command("update_question_status", CommandKind::Sync, suggestions::update_question_status, database, session_id,
              question_text, Arg<std::string>{"status"}),
      command("record_question_asked", CommandKind::Sync, suggestions::record_question_asked, database, session_id,
              question_text),
      command("record_custom_question", CommandKind::Sync, suggestions::record_custom_question, database, session_id,
              question_text),
  };
}

}  // namespace ipc
