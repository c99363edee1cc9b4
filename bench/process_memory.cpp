#include "process_memory.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string_view>
#include <vector>

namespace bench {
namespace {

namespace fs = std::filesystem;

// The parent of pid from /proc/<pid>/stat, whose second field (the name, in
// parentheses) may itself hold blanks and parentheses; -1 when it is gone.
pid_t parent_of(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t name_end = stat.rfind(')');
  if (name_end == std::string::npos) return -1;
  std::istringstream fields(stat.substr(name_end + 1));
  std::string state;
  pid_t parent = -1;
  fields >> state >> parent;
  return fields ? parent : -1;
}

std::vector<pid_t> every_process() {
  std::vector<pid_t> found;
  std::error_code failure;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc", failure)) {
    const std::string name = entry.path().filename().string();
    pid_t pid = 0;
    const auto [end, parsed] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (parsed == std::errc() && end == name.data() + name.size()) found.push_back(pid);
  }
  return found;
}

std::set<pid_t> descendants_and_self(pid_t root) {
  std::multimap<pid_t, pid_t> children;
  for (pid_t pid : every_process()) children.emplace(parent_of(pid), pid);
  std::set<pid_t> tree{root};
  std::vector<pid_t> open{root};
  while (!open.empty()) {
    const pid_t parent = open.back();
    open.pop_back();
    const auto [first, last] = children.equal_range(parent);
    for (auto child = first; child != last; ++child) {
      if (tree.insert(child->second).second) open.push_back(child->second);
    }
  }
  return tree;
}

std::int64_t pss_kb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string line;
  while (std::getline(in, line)) {
    if (!line.starts_with("Pss:")) continue;
    std::istringstream fields(line.substr(4));
    std::int64_t kilobytes = 0;
    fields >> kilobytes;
    return fields ? kilobytes : 0;
  }
  return 0;
}

std::string program_name(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(in, name);
  return name.empty() ? "?" : name;
}

}  // namespace

std::map<std::string, std::int64_t> tree_pss_kb(pid_t root) {
  std::map<std::string, std::int64_t> by_program;
  for (pid_t pid : descendants_and_self(root)) {
    const std::int64_t kilobytes = pss_kb(pid);
    if (kilobytes > 0) by_program[program_name(pid)] += kilobytes;
  }
  return by_program;
}

}  // namespace bench
