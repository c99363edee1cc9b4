/*
 * Joins the rows of the area functions into one table and renders such a table as JSON text. The
 * two functions meet only through the vector of commands: the first builds it, the second reads it
 * without changing it. No state is kept between calls, so building the table twice gives two
 * independent sets of rows.
 */
#include "ipc/command_table.h"

#include <algorithm>
#include <iterator>

#include "json/writer.h"

namespace ipc {

std::vector<Command> command_table() {
  std::vector<Command> table;
  // The function names decay to pointers of one type, which the deduced list needs; an area
  // function with another signature would not compile here.
  for (auto rows : {application_commands, team_commands, role_commands, role_generation_commands, candidate_commands,
                    candidate_lifecycle_commands, interview_round_commands, session_commands,
                    round_record_commands, report_commands, report_generation_commands, report_insight_commands,
                    suggestion_commands, dashboard_commands, comparison_commands, resume_commands,
                    resume_analysis_commands, window_commands, shortcut_commands, audio_commands,
                    system_audio_commands}) {
    std::vector<Command> area = rows();
    table.insert(table.end(), std::make_move_iterator(area.begin()), std::make_move_iterator(area.end()));
  }
  return table;
}

std::string describe_command_table(const std::vector<Command>& table) {
  // Sorting pointers leaves the caller's table in its own order and copies no command.
  std::vector<const Command*> sorted;
  for (const Command& command : table) sorted.push_back(&command);
  std::sort(sorted.begin(), sorted.end(), [](const Command* a, const Command* b) { return a->name < b->name; });
  // The ordered form keeps keys as inserted, so name comes before kind; plain json would sort them
  // alphabetically.
  nlohmann::ordered_json commands = nlohmann::ordered_json::array();
  for (const Command* command : sorted) {
    nlohmann::ordered_json parameters = nlohmann::ordered_json::array();
    for (const Parameter& parameter : command->parameters) {
      nlohmann::ordered_json described = {
          {"key", parameter.key}, {"type", parameter.type}, {"optional", parameter.optional}};
      if (!parameter.fields.empty()) {
        nlohmann::ordered_json fields = nlohmann::ordered_json::array();
        for (const RecordField& field : parameter.fields) {
          fields.push_back({{"key", field.key}, {"type", field.type}, {"required", field.required}});
        }
        described["fields"] = fields;
      }
      parameters.push_back(described);
    }
    commands.push_back({{"name", command->name},
                        {"kind", command->kind == CommandKind::Sync ? "sync" : "async"},
                        {"parameters", parameters}});
  }
  json::Writer out(/*pretty=*/true);
  out.generic(nlohmann::ordered_json{{"commands", commands}});
  return out.take() + "\n";
}

}  // namespace ipc
