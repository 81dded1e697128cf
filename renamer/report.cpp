#include "renamer/report.h"

#include "platform/platform.h"

void WriteLine(std::string_view text) {
  platform::Write(text);
  platform::Write(platform::kLineEnd);
}

void WriteProgress(std::string_view text) {
  platform::Write(text);
  if (platform::StandardOutputIsTerminal()) platform::Flush();
}

void WriteNow(std::string_view text) {
  platform::Write(text);
  platform::Flush();
}
