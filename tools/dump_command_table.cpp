// Prints the command table as the page's tests read it.
#include <iostream>

#include "ipc/command_table.h"

int main() {
  std::cout << ipc::describe_command_table(ipc::command_table());
  return 0;
}
