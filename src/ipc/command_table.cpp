#include "ipc/command_table.h"

#include <iterator>

namespace ipc {

std::vector<Command> command_table() {
  std::vector<Command> table;
  for (auto rows : {application_commands, team_commands, role_commands, role_generation_commands, window_commands,
                    shortcut_commands}) {
    std::vector<Command> area = rows();
    table.insert(table.end(), std::make_move_iterator(area.begin()), std::make_move_iterator(area.end()));
  }
  return table;
}

}  // namespace ipc
