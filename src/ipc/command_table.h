// The complete table of the commands the page can call.
#pragma once

#include <vector>

#include "ipc/command.h"

namespace ipc {

std::vector<Command> command_table();

// The rows of each area, gathered by command_table().
std::vector<Command> application_commands();
std::vector<Command> team_commands();
std::vector<Command> role_commands();
std::vector<Command> role_generation_commands();
std::vector<Command> window_commands();
std::vector<Command> shortcut_commands();

}  // namespace ipc
