// The rename log: a record of every move a run makes, written as the run
// goes, from which an undo takes the run back.
//
// Plain text, one line per entry, fields split by a tab, every line ended
// by a line feed on every system:
//
//   norvel rename log <TAB> 1 <TAB> posix <TAB> 2025-03-01 14:05:09 <TAB> norvel -Lrun.log *.mp3
//   1 <TAB> /music/a.mp3 <TAB> /music/THE BAND - Song.mp3
//   2 <TAB> ...
//   end <TAB> 2
//
// The header names the format version, the system whose names the records
// hold, the local time the run began and its command line. Records are
// numbered from 1 without a gap. The end mark counts them and is written
// only when the run finishes, so a log without one comes from a run that was
// stopped. Names may hold any byte; in a field they are escaped (see
// EscapeLogField), so that a field never holds a tab or a line end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/path_text.h"
#include "platform/platform.h"

inline constexpr int kRenameLogVersion = 1;

// Backslash, tab, line feed and carriage return become \\ \t \n \r; every
// other control byte, and every byte that is not part of a valid UTF-8
// sequence, becomes \xHH. The rest stays as it is, so the field is one line
// of valid UTF-8 that shows readable names as they are.
std::string EscapeLogField(std::string_view bytes);
// The bytes back; false for anything EscapeLogField never writes: a raw
// control byte, a raw byte outside a valid UTF-8 sequence, an unknown or
// unfinished escape.
bool UnescapeLogField(std::string_view field, std::string& bytes);

struct TLogHeader {
  platform::PathStyle System = platform::kNativePathStyle;
  std::string Time;         // local, "YYYY-MM-DD hh:mm:ss"
  std::string CommandLine;  // for the reader; never read back
};

// A header for a run of this program now, with these arguments.
TLogHeader NewLogHeader(const std::vector<std::string>& arguments);

// Each line with its line end.
std::string LogHeaderLine(const TLogHeader& header);
std::string LogRecordLine(std::uint64_t number, std::string_view oldName, std::string_view newName);
std::string LogEndLine(std::uint64_t recordCount);

struct TLogRecord {
  std::uint64_t Number = 0;
  std::string OldName;
  std::string NewName;
};

enum class TLogProblem {
  None,
  NotALog,       // does not begin as a rename log does
  OtherVersion,  // a rename log of a format this program does not read
  Damaged,       // a line before the last one is not what it must be
};

struct TRenameLog {
  TLogProblem Problem = TLogProblem::None;
  std::string Version;          // as written; set with OtherVersion
  std::size_t DamagedLine = 0;  // counted from 1; set with Damaged
  TLogHeader Header;
  std::vector<TLogRecord> Records;
  bool Finished = false;  // the end mark is there
  // A last line without its line end: a record the run was writing when it
  // was stopped. What can be read of it, for the report: "old => new" as far
  // as the names go, or the line as it stands in the log, escaped.
  std::optional<std::string> CutRecord;
};

// Reads a whole log. Never guesses: any complete line that is not exactly
// what this program writes makes the log Damaged.
TRenameLog ReadRenameLog(std::string_view text);

// Writes a log as the run goes. Every record goes to the system in one write
// as soon as its move is made; the end mark and one sync come at the end.
class TRenameLogWriter {
 public:
  // Makes the file (never over an existing name) and writes the header.
  platform::ErrorCode Create(const std::string& fullName, const TLogHeader& header);
  platform::ErrorCode Append(std::string_view oldName, std::string_view newName);
  // The end mark, then everything to disk.
  platform::ErrorCode Finish();
  // Everything written to disk, without the end mark: the log then tells an
  // undo that the run stopped early.
  platform::ErrorCode Abandon();
  bool IsOpen() const { return file_.IsOpen(); }

 private:
  platform::WriteOnlyFile file_;
  std::uint64_t records_ = 0;
};
