/*
 * Holds a run's moves and its log in one object. The constructor picks the preview or the disk
 * mover and wraps it in a TLoggingMover bound to the object's own log writer. OpenLog must come
 * before the first move and Close after the last. Holds asks the preview mover during a preview
 * and the disk otherwise.
 */
#include "renamer/run_moves.h"

#include "platform/platform.h"
#include "renamer/driver.h"
#include "renamer/report.h"

TRunMoves::TRunMoves(std::string logName, bool preview)
    : logName_(std::move(logName)),
      preview_(preview),
      mover_(preview ? static_cast<TFileMover&>(previewMover_) : diskMover_, log_) {}

bool TRunMoves::OpenLog(const std::vector<std::string>& arguments) {
  // With an empty name the writer never opens, so Close answers kExitOk.
  if (logName_.empty()) return true;
  // A preview creates nothing; an existing file refuses it just as it would refuse Create in the
  // real run.
  const platform::ErrorCode code = preview_ ? platform::ProbeMoveTarget(logName_)
                                            : log_.Create(logName_, NewLogHeader(arguments));
  if (code == 0) return true;
  const std::string reason =
      platform::IsAlreadyExists(code) ? "a file of that name exists" : platform::ErrorText(code);
  WriteLine("The rename log cannot be created: " + reason + ". No file was touched.");
  return false;
}

bool TRunMoves::Holds(const std::string& name) {
  // Outside a preview, a name is held when probing it as a move target answers that it already
  // exists.
  return preview_ ? previewMover_.Holds(name)
                  : platform::IsAlreadyExists(platform::ProbeMoveTarget(name));
}

int TRunMoves::Close() {
  if (!log_.IsOpen()) return kExitOk;
  if (mover_.LogFailed()) {
    // No end mark follows the unlogged move, so an undo sees a stopped run; Abandon's own error
    // goes unreported.
    log_.Abandon();
    platform::WriteError("norvel: cannot write to the rename log " + logName_ + ": " +
                         platform::ErrorText(mover_.LogError()) + ". " + mover_.UnloggedFrom() +
                         " was moved to " + mover_.UnloggedTo() +
                         ", but the log does not say so. The run stops here." +
                         std::string(platform::kLineEnd));
    return kExitLogFailed;
  }
  if (const platform::ErrorCode code = log_.Finish(); code != 0) {
    platform::WriteError("norvel: cannot finish the rename log " + logName_ + ": " +
                         platform::ErrorText(code) + ". Its records may not all be on disk." +
                         std::string(platform::kLineEnd));
    // A failed end mark or sync fails the run even though every record was written.
    return kExitLogFailed;
  }
  return kExitOk;
}
