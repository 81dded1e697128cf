/*
 * Writes the run's report to standard output and decides once per run whether names are made safe
 * for a terminal. OnTerminal caches the answer on its first use, and both Shown and WriteProgress
 * depend on it.
 */
#include "renamer/report.h"

#include "platform/platform.h"
#include "renamer/new_name.h"

namespace {

bool OnTerminal() {
  // A static local, so the check is made only on the first call.
  static const bool terminal = platform::StandardOutputIsTerminal();
  return terminal;
}

}  // namespace

void WriteLine(std::string_view text) {
  platform::Write(text);
  platform::Write(platform::kLineEnd);
}

std::string Shown(std::string_view name) {
  return OnTerminal() ? TerminalSafe(name) : std::string(name);
}

void WriteProgress(std::string_view text) {
  if (!OnTerminal()) {
    platform::Write(text);
    return;
  }
  // Only a terminal gets the flush, so the name appears while the file is analysed.
  platform::Write(TerminalSafe(text));
  platform::Flush();
}

void WriteNow(std::string_view text) {
  platform::Write(text);
  platform::Flush();
}
