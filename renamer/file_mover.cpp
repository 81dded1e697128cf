#include "renamer/file_mover.h"

bool TDiskMover::Move(const std::string& from, const std::string& to) {
  return platform::MoveFileNoReplace(from, to) == 0;
}

bool TPreviewMover::Move(const std::string& from, const std::string& to) {
  const std::string fromKey = platform::FileNameKey(from);
  const std::string toKey = platform::FileNameKey(to);
  // A move onto the file's own name succeeds and changes nothing.
  if (fromKey == toKey) return true;
  if (taken_.contains(toKey)) return false;
  platform::ErrorCode code = platform::ProbeMoveTarget(to);
  // Still on disk here, but gone by now in the real run.
  if (platform::IsAlreadyExists(code) && freed_.contains(toKey)) code = 0;
  if (code != 0) return false;
  freed_.erase(toKey);
  taken_.insert(toKey);
  taken_.erase(fromKey);
  freed_.insert(fromKey);
  return true;
}

bool TPreviewMover::Holds(const std::string& name) {
  const std::string key = platform::FileNameKey(name);
  if (taken_.contains(key)) return true;
  if (freed_.contains(key)) return false;
  return platform::IsAlreadyExists(platform::ProbeMoveTarget(name));
}

bool TLoggingMover::Move(const std::string& from, const std::string& to) {
  // Past a missing record nothing more is moved, whatever the caller does.
  if (logError_ != 0) return false;
  if (!mover_.Move(from, to)) return false;
  if (!log_.IsOpen()) return true;
  logError_ = log_.Append(from, to);
  if (logError_ != 0) {
    unloggedFrom_ = from;
    unloggedTo_ = to;
  }
  return true;
}
