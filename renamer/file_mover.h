// The move at the end of the naming step: done on disk, or foreseen for a
// preview that must report exactly what the real run would.
#pragma once

#include <string>
#include <unordered_set>

#include "platform/platform.h"
#include "renamer/rename_log.h"

class TFileMover {
 public:
  virtual ~TFileMover() = default;
  // Moves `from` to `to` (same directory) without replacing anything;
  // false when the move fails or would fail.
  virtual bool Move(const std::string& from, const std::string& to) = 0;
};

class TDiskMover final : public TFileMover {
 public:
  bool Move(const std::string& from, const std::string& to) override;
};

// Changes nothing on disk. Keeps the names the run has taken and freed so
// far, so that each answer is the one the real run would get at that point:
// a name taken by an earlier move fails, a name an earlier move left is free.
class TPreviewMover final : public TFileMover {
 public:
  bool Move(const std::string& from, const std::string& to) override;
  // Whether a file has that name at this point of the foreseen run.
  bool Holds(const std::string& name);

 private:
  std::unordered_set<std::string> taken_;
  std::unordered_set<std::string> freed_;
};

// Adds a record to the log right after each move that succeeds, before the
// caller goes on. While the log is not open (none asked for, or a preview)
// it only moves.
class TLoggingMover final : public TFileMover {
 public:
  TLoggingMover(TFileMover& mover, TRenameLogWriter& log) : mover_(mover), log_(log) {}
  bool Move(const std::string& from, const std::string& to) override;

  // A move was made whose record could not be written. The run must stop
  // before its next move: the log would no longer hold every move.
  bool LogFailed() const { return logError_ != 0; }
  platform::ErrorCode LogError() const { return logError_; }
  const std::string& UnloggedFrom() const { return unloggedFrom_; }
  const std::string& UnloggedTo() const { return unloggedTo_; }

 private:
  TFileMover& mover_;
  TRenameLogWriter& log_;
  platform::ErrorCode logError_ = 0;
  std::string unloggedFrom_;
  std::string unloggedTo_;
};
