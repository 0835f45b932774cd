/*
 * Runs the open and save file choosers. RunFileDialog looks for zenity, else kdialog, on PATH and
 * builds that tool's argument vector with FileDialogArguments from the types parseFilterString
 * takes out of the filter. It then runs the tool and returns the path it printed, with trailing
 * line ends removed, as a QJStrDup copy. A run no one can see is answered as cancelled at once,
 * and when neither tool is found the window's own panel asks for the name.
 */
#include "host/file_dialogs.h"

#include <cstring>

#include "core/console.h"
#include "core/rvalue.h"
#include "host/panels.h"
#include "host/tool_process.h"

namespace {

// Marks the start and end of each filter parse's lines in the debug console.
constexpr const char* kDashes = "----------------------------------------\n";

// The folder, with a '/' added when it lacks one, then the name: "saves" and "a.sav" give
// "saves/a.sav". A null or empty folder gives the name alone, and nothing at all gives an empty
// path.
std::string StartPath(const char* name, const char* folder) {
  std::string path;
  if (folder != nullptr && folder[0] != '\0') {
    path = folder;
    // Safe to read back() here, because this branch is only taken for a non-empty folder.
    if (path.back() != '/') path += '/';
  }
  if (name != nullptr) path += name;
  return path;
}

char* RunFileDialog(bool save, const char* filter, const char* name, const char* folder, const char* title) {
  // A run nothing of which can be seen starts no chooser: it is answered at once as cancelled.
  if (Panels_RunUnseen()) {
    Panels_AnsweredUnseen(
        save ? "Save as (file path):" : "Open (file path):", StartPath(name, folder).c_str(), "Cancel");
    return nullptr;
  }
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
  // FileDialogArguments puts the bare tool name first, so it is replaced by the full path found on
  // PATH.
  args[0] = program;
  std::string output;
  // A nonzero exit from the tool, whether from a cancel or a failure, gives null.
  if (RunTool(program, args, &output) != 0) return nullptr;
  while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
  if (output.empty()) return nullptr;
  return QJStrDup(output.c_str());
}

}  // namespace

void parseFileFilter(const std::string& pattern, std::vector<std::string>& types) {
  std::string rest;
  for (size_t i = 0; i < pattern.size();) {
    // Every "*." is dropped wherever it occurs: "*.png;*.jpg" becomes "png;jpg". A lone "*" is
    // kept as it is.
    if (pattern.compare(i, 2, "*.") == 0) {
      i += 2;
    } else {
      rest += pattern[i++];
    }
  }
  size_t start = 0;
  // The `<=` takes the piece after the last ';', or the whole rest when there is none. An empty
  // rest yields one empty piece, which is skipped.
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
      // Empty pieces are kept so positions stay aligned: "Images|*.png|All|*" gives four parts.
      // The loop stops after the piece that follows the last '|'.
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
    // Parts at even positions are descriptions; those at odd positions are patterns, here "*.png"
    // and "*", which become "png" and "*".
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
    // kdialog is always given a start path after "--", so "." stands in when there is none.
    args.push_back(start.empty() ? "." : start);
    std::string patterns;
    // All patterns go into one space-separated argument: "png" becomes "*.png", while "*" is
    // passed unchanged.
    for (const std::string& t : types) patterns += (patterns.empty() ? "" : " ") + (t == "*" ? t : "*." + t);
    if (!patterns.empty()) args.push_back(patterns);
    return args;
  }
  args.emplace_back("--file-selection");
  if (save) args.emplace_back("--save");
  if (title != nullptr) args.push_back(std::string("--title=") + title);
  if (!start.empty()) args.push_back("--filename=" + start);
  // zenity gets one --file-filter option per type instead of a single list.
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
