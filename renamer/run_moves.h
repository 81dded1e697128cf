// The moves of a rename run or an undo: made on disk or, for a preview,
// foreseen; logged where -L asks for it, the log made before the first move
// and ended after the last.
#pragma once

#include <string>
#include <vector>

#include "renamer/file_mover.h"
#include "renamer/rename_log.h"

class TRunMoves {
 public:
  // `logName`: the log's full name; empty for none.
  TRunMoves(std::string logName, bool preview);
  TRunMoves(const TRunMoves&) = delete;
  TRunMoves& operator=(const TRunMoves&) = delete;

  // Makes the log for a run with these arguments; a preview only looks
  // whether it could. A refusal is reported, and the answer is false.
  bool OpenLog(const std::vector<std::string>& arguments);

  // After each move, a caller must stop once Mover().LogFailed().
  TLoggingMover& Mover() { return mover_; }

  // Whether a file has that name at this point of the run.
  bool Holds(const std::string& name);

  // Ends the log after the run's last move, or after the move whose record
  // could not be written, and reports that on standard error. Answers the
  // run's exit code.
  int Close();

 private:
  const std::string logName_;
  const bool preview_;
  TDiskMover diskMover_;
  TPreviewMover previewMover_;
  TRenameLogWriter log_;
  TLoggingMover mover_;
};
