/*
 * Opens and ends the rename log of a run. OpenRunLog must come before the first move and
 * CloseRunLog after the last. CloseRunLog reads the TLoggingMover's state to choose between
 * abandoning the log without an end mark and finishing it.
 */
#include "renamer/run_log.h"

#include "platform/platform.h"
#include "renamer/driver.h"
#include "renamer/report.h"

bool OpenRunLog(const std::string& fullName, bool preview,
                const std::vector<std::string>& arguments, TRenameLogWriter& log) {
  const platform::ErrorCode code =
      preview ? platform::ProbeMoveTarget(fullName) : log.Create(fullName, NewLogHeader(arguments));
  if (code == 0) return true;
  const std::string reason =
      platform::IsAlreadyExists(code) ? "a file of that name exists" : platform::ErrorText(code);
  WriteLine("The rename log cannot be created: " + reason + ". No file was touched.");
  return false;
}

int CloseRunLog(const std::string& fullName, TRenameLogWriter& log, const TLoggingMover& mover) {
  // With no log open, whether none was asked for or it is a preview, there is nothing to end.
  if (!log.IsOpen()) return kExitOk;
  if (mover.LogFailed()) {
    // No end mark goes after an unlogged move, so the log reads as a stopped run; Abandon's own
    // error is not reported, since the run fails anyway.
    log.Abandon();
    platform::WriteError("norvel: cannot write to the rename log " + fullName + ": " +
                         platform::ErrorText(mover.LogError()) + ". " + mover.UnloggedFrom() +
                         " was moved to " + mover.UnloggedTo() +
                         ", but the log does not say so. The run stops here." +
                         std::string(platform::kLineEnd));
    return kExitLogFailed;
  }
  if (const platform::ErrorCode code = log.Finish(); code != 0) {
    platform::WriteError("norvel: cannot finish the rename log " + fullName + ": " +
                         platform::ErrorText(code) + ". Its records may not all be on disk." +
                         std::string(platform::kLineEnd));
    // A failed end mark or sync also fails the run, even though every move was logged.
    return kExitLogFailed;
  }
  return kExitOk;
}
