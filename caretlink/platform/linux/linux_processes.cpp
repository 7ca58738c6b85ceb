#include "caretlink/platform/linux/linux_processes.h"

#include <signal.h>

#include <cerrno>
#include <fstream>

namespace caretlink {

std::optional<char> processState(Pid pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!stat || !std::getline(stat, line))
    return std::nullopt;
  const auto end = line.rfind(')');
  if (end == std::string::npos || end + 2 >= line.size())
    return std::nullopt;
  return line[end + 2];
}

std::optional<std::string> commandName(Pid pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  if (comm && std::getline(comm, name) && !name.empty())
    return name;
  return std::nullopt;
}

bool processExists(Pid pid) {
  if (pid <= 0)
    return false;
  return processState(pid) || ::kill(pid, 0) == 0 || errno != ESRCH;
}

}  // namespace caretlink
