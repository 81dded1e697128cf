#include "renamer/undo.h"

#include <algorithm>

#include "platform/platform.h"
#include "renamer/driver.h"
#include "renamer/rename_log.h"
#include "renamer/report.h"
#include "renamer/run_moves.h"

namespace {

// Enough to tell a log from any other file by its first line.
constexpr std::int64_t kPeekBytes = 64;

std::string SystemName(platform::PathStyle style) {
  return style == platform::PathStyle::Windows ? "Windows" : "a POSIX system";
}

// Up to `limit` bytes from the start of the file.
bool ReadHead(const platform::ReadOnlyFile& file, std::int64_t limit, std::string& text) {
  text.resize(static_cast<std::size_t>(std::clamp<std::int64_t>(file.Size(), 0, limit)));
  return file.ReadExactly(0, text.data(), text.size());
}

void Refuse(const std::string& reason) { WriteLine(reason + ". No file was touched."); }

// Reads the log and makes sure this program may undo it; otherwise reports
// why not and answers false.
bool LoadLog(const std::string& fullName, TRenameLog& log) {
  platform::ReadOnlyFile file;
  if (const platform::ErrorCode code = file.Open(fullName); code != 0) {
    Refuse("The undo log cannot be read: " + platform::ErrorText(code));
    return false;
  }
  // Any other file is not read whole: it may be a large one.
  std::string text;
  if (!ReadHead(file, kPeekBytes, text) ||
      (ReadRenameLog(text).Problem != TLogProblem::NotALog && !ReadHead(file, file.Size(), text))) {
    Refuse("The undo log cannot be read");
    return false;
  }
  log = ReadRenameLog(text);
  switch (log.Problem) {
    case TLogProblem::NotALog: Refuse("This is not a Norvel rename log"); return false;
    case TLogProblem::OtherVersion:
      Refuse("The log is of format version " + log.Version + "; this Norvel reads version " +
             std::to_string(kRenameLogVersion) + " only");
      return false;
    case TLogProblem::Damaged:
      Refuse("The log is damaged at line " + std::to_string(log.DamagedLine));
      return false;
    case TLogProblem::None: break;
  }
  // Names of one system mean other files, or nothing, on another.
  if (log.Header.System != platform::kNativePathStyle) {
    Refuse("The log was written on " + SystemName(log.Header.System) + ", and only Norvel on " +
           SystemName(log.Header.System) + " can undo it");
    return false;
  }
  return true;
}

}  // namespace

int RunUndo(TRunSettings settings, const std::vector<std::string>& arguments) {
  settings.UndoLog = platform::FullPathName(settings.UndoLog);
  if (!settings.RenameLog.empty()) settings.RenameLog = platform::FullPathName(settings.RenameLog);
  if (settings.Preview) WriteLine("Preview on: nothing is renamed");
  if (!settings.RenameLog.empty()) WriteLine("Rename Log: " + settings.RenameLog);
  WriteLine("Undo Log: " + settings.UndoLog);
  WriteLine();

  TRenameLog undoLog;
  if (!LoadLog(settings.UndoLog, undoLog)) return kExitLogRefused;
  TRunMoves moves(settings.RenameLog, settings.Preview);
  if (!moves.OpenLog(arguments)) return kExitLogRefused;

  if (undoLog.CutRecord) {
    WriteLine("The log ends inside its last record, whose move is not undone: " +
              *undoLog.CutRecord);
  } else if (!undoLog.Finished) {
    WriteLine(
        "The log has no end mark: its run was stopped, and the move it made last may be "
        "missing from the log.");
  }
  for (auto record = undoLog.Records.rbegin(); record != undoLog.Records.rend(); ++record) {
    WriteLine(Shown(record->NewName));
    WriteNow(" => " + Shown(record->OldName));
    // A move back needs the file where the run left it. The move would fail
    // without it anyway, except onto its own name, where it changes nothing.
    if (!moves.Holds(record->NewName) || !moves.Mover().Move(record->NewName, record->OldName)) {
      WriteNow(" (ERROR)");
    }
    WriteLine();
    if (moves.Mover().LogFailed()) break;
  }
  return moves.Close();
}
