/*
 * Tests the rename log. EscapeLogField and UnescapeLogField spell any name as one tab-free line of
 * valid UTF-8 and read it back. LogHeaderLine, LogRecordLine and LogEndLine build the text that
 * ReadRenameLog parses into a TRenameLog, and TRenameLogWriter writes that text to a new file.
 * Damaged or foreign text must give no records and a problem code, while text cut at any byte must
 * give its whole records.
 */
#include "renamer/rename_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/text_encoding.h"
#include "tests/support/mpeg_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Every byte but the ASCII ones that stand for themselves must be spelled
// so that a field is one line of valid UTF-8 without a tab.
bool IsPlainLine(const std::string& field) {
  // Walks bytes, not characters: a byte at or above 0x80 must begin a complete UTF-8 sequence,
  // whose length platform::Utf8SequenceLength gives, and zero means the sequence is invalid.
  for (std::size_t i = 0; i < field.size();) {
    const auto c = static_cast<unsigned char>(field[i]);
    if (c >= 0x80) {
      const std::size_t length = platform::Utf8SequenceLength(field, i);
      if (length == 0) return false;
      i += length;
      continue;
    }
    // Bytes below 0x20 include tab, CR and LF, so any of them would split the log's tab-separated,
    // one-record-per-line layout.
    if (c < 0x20 || c == 0x7F) return false;
    ++i;
  }
  return true;
}

TEST(LogField, EveryNameComesBackByteForByte) {
  std::string everyByte;
  // All 256 byte values in one name, so every possible byte must survive the round trip.
  for (int c = 0; c < 256; ++c) everyByte += static_cast<char>(c);
  const std::string kNames[] = {
      "/music/a.mp3",
      "/music/tab\there.mp3",
      "/music/two\nlines\r\n.mp3",
      "C:\\MUSIC\\BAND - Song.mp3",                           // a Windows name is all backslashes
      "\\x41 \\t \\\\",                                       // escapes typed as text stay text
      "/m/caf\xC3\xA9 \xF0\x9F\x8E\xB5.mp3",                  // valid UTF-8 stays readable
      "/m/caf\xE9.mp3",                                       // Windows-1252, not UTF-8
      "/m/\xC3 \xC0\xAF \xED\xA0\x80 \xF4\x90\x80\x80 \x80",  // cut, overlong, surrogate, past
                                                              // U+10FFFF, stray
      "\x7F\x01\x1F",
      everyByte,
  };
  for (const std::string& name : kNames) {
    SCOPED_TRACE(testing::PrintToString(name));
    const std::string field = EscapeLogField(name);
    EXPECT_TRUE(IsPlainLine(field)) << field;
    std::string back;
    // UnescapeLogField returns false for a field it refuses; otherwise it puts the decoded bytes
    // in its second argument.
    ASSERT_TRUE(UnescapeLogField(field, back)) << field;
    EXPECT_EQ(back, name);
  }
}

TEST(LogField, SpellsEachAwkwardByteOneWay) {
  struct Case {
    std::string name, field;
  };
  // Each awkward byte has exactly one spelling. Tab, LF and CR get letter escapes and a backslash
  // is doubled. Other control bytes, and bytes that are not part of valid UTF-8, become \x with
  // two upper-case hex digits. Valid UTF-8 is copied unchanged. The s suffix keeps the NUL inside
  // its literal.
  const Case kCases[] = {
      {"a\tb", "a\\tb"},          {"a\nb\rc", "a\\nb\\rc"}, {"a\\b", "a\\\\b"},
      {"\x01\x7F", "\\x01\\x7F"}, {"caf\xE9", "caf\\xE9"},  {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"\0"s, "\\x00"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(EscapeLogField(c.name), c.field) << testing::PrintToString(c.name);
  }
}

TEST(LogField, RefusesWhatIsNeverWritten) {
  // The reader accepts only what the writer could produce. It refuses raw tab, CR, DEL or
  // non-UTF-8 bytes, a trailing backslash, an unknown escape letter, and \x without two hex
  // digits.
  const std::string kFields[] = {
      "a\tb", "a\rb", "caf\xE9", "a\\", "a\\q", "a\\x4", "a\\xG1", "\\x", "\x7F",
  };
  for (const std::string& field : kFields) {
    std::string bytes;
    EXPECT_FALSE(UnescapeLogField(field, bytes)) << testing::PrintToString(field);
  }
  std::string bytes;
  // The writer spells hex in upper case, but the reader also accepts lower case.
  EXPECT_TRUE(UnescapeLogField("\\xe9", bytes));  // either case of hex digit
  EXPECT_EQ(bytes, "\xE9");
}

// The command line holds a tab, so header fields must be escaped just as names are, or the header
// would gain an extra field.
TLogHeader SampleHeader(platform::PathStyle system = platform::kNativePathStyle) {
  TLogHeader header;
  header.System = system;
  header.Time = "2025-03-01 14:05:09";
  header.CommandLine = "norvel -S \"-Lrun\tlog\" *.mp3";
  return header;
}

// A finished two-record log whose names hold a tab, a backslash, and bytes both outside and inside
// UTF-8. It is closed by an end line that counts two records.
std::string SampleLog() {
  return LogHeaderLine(SampleHeader(platform::PathStyle::Posix)) +
         LogRecordLine(1, "/m/a.mp3", "/m/B\tC.mp3") +
         LogRecordLine(2, "/m/caf\xE9.mp3", "/m/caf\xC3\xA9 - x\\y.mp3") + LogEndLine(2);
}

TEST(ReadRenameLog, ReadsWhatTheLinesWrote) {
  const TRenameLog log = ReadRenameLog(SampleLog());
  ASSERT_EQ(log.Problem, TLogProblem::None);
  EXPECT_EQ(log.Header.System, platform::PathStyle::Posix);
  EXPECT_EQ(log.Header.Time, "2025-03-01 14:05:09");
  EXPECT_EQ(log.Header.CommandLine, "norvel -S \"-Lrun\tlog\" *.mp3");
  ASSERT_EQ(log.Records.size(), 2u);
  EXPECT_EQ(log.Records[0].Number, 1u);
  EXPECT_EQ(log.Records[0].OldName, "/m/a.mp3");
  EXPECT_EQ(log.Records[0].NewName, "/m/B\tC.mp3");
  EXPECT_EQ(log.Records[1].OldName, "/m/caf\xE9.mp3");
  EXPECT_EQ(log.Records[1].NewName, "/m/caf\xC3\xA9 - x\\y.mp3");
  // Finished comes from the end line; CutRecord stays empty because the text ends exactly at a
  // line end.
  EXPECT_TRUE(log.Finished);
  EXPECT_FALSE(log.CutRecord);

  // The header's system field carries the path style, and the Windows style is read back too.
  EXPECT_EQ(ReadRenameLog(LogHeaderLine(SampleHeader(platform::PathStyle::Windows))).Header.System,
            platform::PathStyle::Windows);
}

TEST(ReadRenameLog, RefusesWhatItDoesNotKnowWithoutGuessing) {
  const std::string header = LogHeaderLine(SampleHeader(platform::PathStyle::Posix));
  const std::string one = LogRecordLine(1, "/m/a", "/m/b");
  struct Case {
    const char* what;
    std::string text;
    TLogProblem problem;
    std::size_t line;  // for Damaged
  };
  const Case kCases[] = {
      {"empty file", "", TLogProblem::NotALog, 0},
      {"an audio file", "ID3\x04\x00\x00\x00\x00\x00\x00\xFF\xFB", TLogProblem::NotALog, 0},
      {"a text that only begins alike", "norvel rename log, version 1\n", TLogProblem::NotALog, 0},
      {"a later format", "norvel rename log\t2\twhatever comes\n", TLogProblem::OtherVersion, 0},
      {"version not a number", "norvel rename log\tone\tposix\tt\tc\n", TLogProblem::Damaged, 1},
      {"version with a leading zero", "norvel rename log\t01\tposix\tt\tc\n", TLogProblem::Damaged,
       1},
      {"header without its line end", header.substr(0, header.size() - 1), TLogProblem::Damaged, 1},
      {"header short of a field", "norvel rename log\t1\tposix\tt\n", TLogProblem::Damaged, 1},
      {"unknown system", "norvel rename log\t1\tbeos\tt\tc\n", TLogProblem::Damaged, 1},
      {"line ends turned into CR LF", header.substr(0, header.size() - 1) + "\r\n" + one,
       TLogProblem::Damaged, 1},
      {"a record left out", header + one + LogRecordLine(3, "/m/c", "/m/d"), TLogProblem::Damaged,
       3},
      {"a record twice", header + one + one, TLogProblem::Damaged, 3},
      {"a record with a third name", header + "1\t/m/a\t/m/b\t/m/c\n", TLogProblem::Damaged, 2},
      {"a record without its new name", header + "1\t/m/a\n", TLogProblem::Damaged, 2},
      {"an empty name", header + "1\t\t/m/b\n", TLogProblem::Damaged, 2},
      {"an unknown escape", header + "1\t/m/\\q\t/m/b\n", TLogProblem::Damaged, 2},
      {"a raw byte outside UTF-8", header + "1\t/m/\xE9\t/m/b\n", TLogProblem::Damaged, 2},
      {"an empty line", header + "\n" + one, TLogProblem::Damaged, 2},
      {"an end mark with the wrong count", header + one + LogEndLine(2), TLogProblem::Damaged, 3},
      {"a record after the end mark", header + LogEndLine(0) + one, TLogProblem::Damaged, 3},
      {"a cut line after the end mark", header + one + LogEndLine(1) + "2\t/m",
       TLogProblem::Damaged, 4},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const TRenameLog log = ReadRenameLog(c.text);
    EXPECT_EQ(log.Problem, c.problem);
    // A refused log keeps no records, even the sound ones before the fault.
    EXPECT_TRUE(log.Records.empty());
    if (c.problem == TLogProblem::Damaged) {
      EXPECT_EQ(log.DamagedLine, c.line);
    }
  }
  // Even for a version this code does not read, the version text is kept as read so that it can be
  // shown.
  EXPECT_EQ(ReadRenameLog("norvel rename log\t12\tx\n").Version, "12");
}

TEST(ReadRenameLog, LogCutAnywhereGivesItsCompleteRecords) {
  // A killed run stops its log at any byte. Every record whose line is whole
  // is read; a cut record is reported, never taken for a move.
  const std::string text = SampleLog();
  // headerEnd, firstEnd and secondEnd are the byte lengths at which the header, the first record
  // and the second record each become complete.
  const std::size_t headerEnd = LogHeaderLine(SampleHeader(platform::PathStyle::Posix)).size();
  const std::size_t firstEnd = headerEnd + LogRecordLine(1, "/m/a.mp3", "/m/B\tC.mp3").size();
  const std::size_t secondEnd = text.size() - LogEndLine(2).size();
  // Cuts start at headerEnd; shorter texts lack a whole header and are not checked here.
  for (std::size_t length = headerEnd; length <= text.size(); ++length) {
    SCOPED_TRACE(length);
    const TRenameLog log = ReadRenameLog(std::string_view(text).substr(0, length));
    ASSERT_EQ(log.Problem, TLogProblem::None);
    EXPECT_EQ(log.Records.size(), (length >= firstEnd ? 1u : 0u) + (length >= secondEnd ? 1u : 0u));
    // A cut exactly at a line end leaves no partial record. For example, length firstEnd gives one
    // record and no CutRecord, while firstEnd plus one gives one record and a cut one. A cut
    // inside the end line leaves no CutRecord, because that line is not a record, and Finished is
    // still false.
    const bool insideRecord = length != headerEnd && length != firstEnd && length < secondEnd;
    EXPECT_EQ(log.CutRecord.has_value(), insideRecord);
    EXPECT_EQ(log.Finished, length == text.size());
  }
}

TEST(ReadRenameLog, TellsWhatCanBeReadOfACutRecord) {
  const std::string header = LogHeaderLine(SampleHeader(platform::PathStyle::Posix));
  struct Case {
    std::string tail, shown;
  };
  // Once both names have begun, the shown text is old and new joined by " => ", dropping a
  // half-written escape or UTF-8 sequence at the end. With only the old name begun it is that
  // name, and with no tab it is the raw line, escaped as a log field.
  const Case kCases[] = {
      {"1\t/m/a.mp3\t/m/THE B", "/m/a.mp3 => /m/THE B"},
      {"1\t/m/a.mp3\t/m/caf\\x", "/m/a.mp3 => /m/caf"},   // inside an escape
      {"1\t/m/a.mp3\t/m/caf\xC3", "/m/a.mp3 => /m/caf"},  // inside a UTF-8 sequence
      {"1\t/m/a.m", "/m/a.m"},
      {"1", "1"},  // no name yet: the line as it stands
      {"\x01\x02garbage", "\\x01\\x02garbage"},
  };
  for (const Case& c : kCases) {
    const TRenameLog log = ReadRenameLog(header + c.tail);
    ASSERT_EQ(log.Problem, TLogProblem::None) << c.tail;
    ASSERT_TRUE(log.CutRecord) << c.tail;
    EXPECT_EQ(*log.CutRecord, c.shown);
  }
}

TEST(RenameLogWriter, NeverReplacesAFileAndWritesEachRecordAtOnce) {
  fixtures::TempDir dir;
  const std::string name = (dir.path() / "run.log").string();
  fixtures::WriteFile(name, "keep me");
  TRenameLogWriter taken;
  // Create refuses a name that already exists with an error platform::IsAlreadyExists recognises,
  // leaving the file's contents untouched and the writer closed.
  EXPECT_TRUE(platform::IsAlreadyExists(taken.Create(name, SampleHeader())));
  EXPECT_EQ(fixtures::ReadWholeFile(name), "keep me");
  EXPECT_FALSE(taken.IsOpen());

  fs::remove(name);
  TRenameLogWriter log;
  // Create returns 0 on success and writes the header line at once.
  ASSERT_EQ(log.Create(name, SampleHeader()), 0);
  // Append numbers records itself from 1, so the caller passes only the two names.
  ASSERT_EQ(log.Append("/m/a.mp3", "/m/B\nC.mp3"), 0);
  // On disk while the writer still holds the file: nothing waits in a buffer.
  EXPECT_EQ(fixtures::ReadWholeFile(name),
            LogHeaderLine(SampleHeader()) + LogRecordLine(1, "/m/a.mp3", "/m/B\nC.mp3"));
  ASSERT_EQ(log.Append("/m/c.mp3", "/m/D.mp3"), 0);
  // Finish writes the end line with the count of appended records and closes the writer.
  ASSERT_EQ(log.Finish(), 0);
  EXPECT_FALSE(log.IsOpen());

  const TRenameLog read = ReadRenameLog(fixtures::ReadWholeFile(name));
  ASSERT_EQ(read.Problem, TLogProblem::None);
  EXPECT_TRUE(read.Finished);
  ASSERT_EQ(read.Records.size(), 2u);
  EXPECT_EQ(read.Records[1].OldName, "/m/c.mp3");

  TRenameLogWriter missingFolder;
  // Create makes no missing folders; for a path in one it returns non-zero.
  EXPECT_NE(missingFolder.Create((dir.path() / "none" / "run.log").string(), SampleHeader()), 0);
}

}  // namespace
