// The complete table of the commands the page can call.
#pragma once

#include <string>
#include <vector>

#include "ipc/command.h"

namespace ipc {

std::vector<Command> command_table();

// What the page may send: every command's name, kind and page parameters, as
// pretty JSON sorted by name; a parameter whose value is a record also lists
// the record's fields (key, JSON type, required). The page's tests check their
// calls against it.
std::string describe_command_table(const std::vector<Command>& table);

// The rows of each area, gathered by command_table().
std::vector<Command> application_commands();
std::vector<Command> team_commands();
std::vector<Command> candidate_commands();
std::vector<Command> candidate_lifecycle_commands();
std::vector<Command> comparison_commands();
std::vector<Command> dashboard_commands();
std::vector<Command> interview_round_commands();
std::vector<Command> session_commands();
std::vector<Command> report_commands();
std::vector<Command> report_generation_commands();
std::vector<Command> report_insight_commands();
std::vector<Command> round_record_commands();
std::vector<Command> suggestion_commands();
std::vector<Command> role_commands();
std::vector<Command> role_generation_commands();
std::vector<Command> resume_analysis_commands();
std::vector<Command> window_commands();
std::vector<Command> shortcut_commands();
std::vector<Command> audio_commands();
std::vector<Command> system_audio_commands();
std::vector<Command> resume_commands();

}  // namespace ipc
