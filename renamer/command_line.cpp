#include "renamer/command_line.h"

#include <algorithm>

bool IsSwitchCharacter(char c, platform::PathStyle style) {
  return c == '-' || (c == '/' && style == platform::PathStyle::Windows);
}

std::string UpperCaseAscii(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

namespace {

// "J" alone asks for the default; otherwise a whole number 1..kMaxJobs.
bool ReadJobs(std::string_view digits, int& jobs) {
  if (digits.empty()) {
    jobs = 0;
    return true;
  }
  if (digits.size() > 3 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  if (value < 1 || value > kMaxJobs) return false;
  jobs = value;
  return true;
}

}  // namespace

TArgumentResult ReadArguments(const std::vector<std::string>& arguments,
                              TRunSettings& settings, platform::PathStyle style) {
  for (const std::string& argument : arguments) {
    if (argument.empty() || !IsSwitchCharacter(argument[0], style)) {
      if (settings.FileNameSeen) return {TArgumentError::UnexpectedParameter, argument};
      settings.FileNameSeen = true;
      settings.FileMask = argument;
      continue;
    }
    if (argument.size() < 2) return {TArgumentError::WrongParameter, argument};

    const std::string word = UpperCaseAscii(std::string_view(argument).substr(1));
    // File names are case-sensitive on POSIX: the log's name is taken as typed.
    const std::string_view typedRest = std::string_view(argument).substr(2);
    if (word == "S") {
      settings.SearchSubdirs = true;
    } else if (word == "U") {
      settings.SpaceToUnderscore = true;
    } else if (word == "R") {
      settings.RemoveSpaces = true;
    } else if (word == "2") {
      settings.ReadId3v2 = true;
    } else if (word == "N") {
      settings.Preview = true;
    } else if (word == "H" || word == "?" || word == "-HELP") {
      settings.ShowHelp = true;
    } else if (word == "-VERSION") {
      settings.ShowVersion = true;
    } else if (word[0] == 'J') {
      if (!ReadJobs(typedRest, settings.Jobs)) return {TArgumentError::WrongParameter, argument};
    } else if (word[0] == 'L' || word[0] == 'Z') {
      // One log each; an empty name names no file.
      std::string& log = word[0] == 'L' ? settings.RenameLog : settings.UndoLog;
      if (typedRest.empty() || !log.empty()) return {TArgumentError::WrongParameter, argument};
      log = typedRest;
    } else if (word[0] == 'M') {
      // "M" alone sets nothing, so a later macro is still accepted.
      if (!settings.RenameMacro.empty()) return {TArgumentError::TooManyMacros, argument};
      settings.RenameMacro = word.substr(1);
    }
    // Any other switch text is ignored without a message.
  }
  // An undo replays its log and lists no files.
  if (!settings.UndoLog.empty() && settings.FileNameSeen) {
    return {TArgumentError::UnexpectedParameter, settings.FileMask};
  }
  return {};
}
