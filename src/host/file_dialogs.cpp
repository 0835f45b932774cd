#include "host/file_dialogs.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/console.h"
#include "core/rvalue.h"
#include "host/panels.h"

extern char** environ;

namespace {

constexpr const char* kDashes = "----------------------------------------\n";

// The full path of an executable named `name` in a folder of PATH, or "".
std::string FindOnPath(const char* name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return "";
  std::string list = path;
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    const std::string candidate = (end > start ? list.substr(start, end - start) : std::string(".")) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

// Runs the program with the arguments, its standard output read to the end. True when it exited with 0.
bool RunTool(const std::string& program, const std::vector<std::string>& args, std::string* output) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    return false;
  }
  char chunk[4096];
  for (;;) {
    const ssize_t n = read(fds[0], chunk, sizeof chunk);
    if (n > 0) {
      output->append(chunk, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string StartPath(const char* name, const char* folder) {
  std::string path;
  if (folder != nullptr && folder[0] != '\0') {
    path = folder;
    if (path.back() != '/') path += '/';
  }
  if (name != nullptr) path += name;
  return path;
}

char* RunFileDialog(bool save, const char* filter, const char* name, const char* folder, const char* title) {
  std::string tool = "zenity";
  std::string program = FindOnPath("zenity");
  if (program.empty()) {
    tool = "kdialog";
    program = FindOnPath("kdialog");
  }
  if (program.empty()) {
    dbg_csol->Output("No file chooser found: neither zenity nor kdialog is on PATH; asking in the window\n");
    return Panels_AskFileName(save, title, StartPath(name, folder));
  }
  std::vector<std::string> args = FileDialogArguments(tool, save, filter, name, folder, title);
  args[0] = program;
  std::string output;
  if (!RunTool(program, args, &output)) return nullptr;
  while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
  if (output.empty()) return nullptr;
  return QJStrDup(output.c_str());
}

}  // namespace

void parseFileFilter(const std::string& pattern, std::vector<std::string>& types) {
  std::string rest;
  for (size_t i = 0; i < pattern.size();) {
    if (pattern.compare(i, 2, "*.") == 0) {
      i += 2;
    } else {
      rest += pattern[i++];
    }
  }
  size_t start = 0;
  while (start <= rest.size()) {
    size_t end = rest.find(';', start);
    if (end == std::string::npos) end = rest.size();
    std::string type = rest.substr(start, end - start);
    if (!type.empty()) {
      dbg_csol->Output("filter extension=%s\n", type.c_str());
      types.push_back(type);
    }
    start = end + 1;
  }
}

std::vector<std::string> parseFilterString(const char* filter) {
  dbg_csol->Output("%s", kDashes);
  dbg_csol->Output("filters - original %s\n", filter != nullptr ? filter : "");
  std::vector<std::string> types;
  std::vector<std::string> parts;
  if (filter != nullptr && filter[0] != '\0') {
    const std::string text = filter;
    size_t start = 0;
    for (;;) {
      const size_t end = text.find('|', start);
      parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  if (parts.empty()) {
    dbg_csol->Output("WARNING: No file filters found '%s'\n", filter != nullptr ? filter : "");
    return types;
  }
  if (parts.size() == 1) {
    const std::string& only = parts[0];
    if (only != "*" && only != "*." && only != "*.*" && only != ".*") parseFileFilter(only, types);
  } else {
    for (size_t i = 1; i < parts.size(); i += 2) parseFileFilter(parts[i], types);
  }
  dbg_csol->Output("%s", kDashes);
  return types;
}

std::vector<std::string> FileDialogArguments(const std::string& tool, bool save, const char* filter,
                                             const char* name, const char* folder, const char* title) {
  const std::vector<std::string> types = parseFilterString(filter);
  const std::string start = StartPath(name, folder);
  std::vector<std::string> args = {tool};
  if (tool == "kdialog") {
    // Texts from the game reach the tool only glued to their option or after "--", so none of them can
    // be read as an option of its own (a title or path starting with "-").
    if (title != nullptr) args.push_back(std::string("--title=") + title);
    args.emplace_back(save ? "--getsavefilename" : "--getopenfilename");
    args.emplace_back("--");
    args.push_back(start.empty() ? "." : start);
    std::string patterns;
    for (const std::string& t : types) patterns += (patterns.empty() ? "" : " ") + (t == "*" ? t : "*." + t);
    if (!patterns.empty()) args.push_back(patterns);
    return args;
  }
  args.emplace_back("--file-selection");
  if (save) args.emplace_back("--save");
  if (title != nullptr) args.push_back(std::string("--title=") + title);
  if (!start.empty()) args.push_back("--filename=" + start);
  for (const std::string& t : types) args.push_back("--file-filter=" + (t == "*" ? t : "*." + t));
  return args;
}

char* QJGetOpenFileName(const char* filter, const char* name, const char* folder, const char* title) {
  char* result = RunFileDialog(false, filter, name, folder, title);
  dbg_csol->Output("QJGetOpenFileName return = %s\n", result != nullptr ? result : "(null)");
  return result;
}

char* QJGetSaveFileName(const char* filter, const char* name, const char* folder, const char* title) {
  char* result = RunFileDialog(true, filter, name, folder, title);
  dbg_csol->Output("QJGetSaveFileName return = %s\n", result != nullptr ? result : "(null)");
  return result;
}
