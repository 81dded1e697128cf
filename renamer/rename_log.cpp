/*
 * Writes and reads the rename log. On the writing side, the header, each record and the end mark
 * each become one line whose names pass through EscapeLogField. TRenameLogWriter writes these
 * lines to one file as the run goes and counts records, so record numbers and the end mark's count
 * follow each other. ReadRenameLog takes a whole log text back: it checks the magic and the
 * version, reads the header, reads each complete line in order with ReadLine, and treats a last
 * line without a line end as either a cut record or a cut end mark. Unescape reverses
 * EscapeLogField and can also accept a field that was cut short.
 */
#include "renamer/rename_log.h"

#include <algorithm>
#include <cstdio>

#include "platform/text_encoding.h"

namespace {

constexpr std::string_view kMagic = "norvel rename log";
constexpr std::string_view kEndMark = "end";
constexpr char kFieldSeparator = '\t';
constexpr char kLineEnd = '\n';

std::string_view SystemWord(platform::PathStyle style) {
  return style == platform::PathStyle::Windows ? "windows" : "posix";
}

// Empty text counts as no digits, so an empty version field is rejected.
bool IsDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Any byte that is not a hex digit answers -1, and callers test for a negative value.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// At least one field always comes back: an empty line gives one empty field, and "a\tb\t" gives
// "a", "b" and "".
std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t separator = line.find(kFieldSeparator);
    fields.push_back(line.substr(0, separator));
    if (separator == std::string_view::npos) return fields;
    line.remove_prefix(separator + 1);
  }
}

// A field that the end of a cut log may have cut short loses its unfinished
// escape or UTF-8 sequence instead of failing.
bool Unescape(std::string_view field, std::string& bytes, bool mayBeCut) {
  bytes.clear();
  for (std::size_t i = 0; i < field.size();) {
    const auto c = static_cast<unsigned char>(field[i]);
    // A byte of 0x80 or more must begin a valid UTF-8 sequence, which is copied whole.
    if (c >= 0x80) {
      if (const std::size_t length = platform::Utf8SequenceLength(field, i)) {
        bytes.append(field, i, length);
        i += length;
        continue;
      }
      // An invalid sequence is accepted only in a cut field whose lead byte is 0xC2 or higher with
      // fewer than four bytes left, which is what a sequence cut short looks like; the rest of the
      // field is then dropped.
      return mayBeCut && c >= 0xC2 && field.size() - i < 4;
    }
    // EscapeLogField escapes every raw control byte, so one here means the text did not come from
    // it.
    if (c < 0x20 || c == 0x7F) return false;
    if (c != '\\') {
      bytes += static_cast<char>(c);
      ++i;
      continue;
    }
    // A backslash as the last byte can only be an escape cut short.
    if (i + 1 >= field.size()) return mayBeCut;
    switch (field[i + 1]) {
      case '\\': bytes += '\\'; break;
      case 't': bytes += '\t'; break;
      case 'n': bytes += '\n'; break;
      case 'r': bytes += '\r'; break;
      case 'x': {
        // Fewer than two digits follow "\x". A cut field keeps what came before only if the
        // remaining characters are hex digits, e.g. "\x4" or a bare "\x".
        if (i + 4 > field.size()) {
          const std::string_view digits = field.substr(i + 2);
          return mayBeCut &&
                 std::all_of(digits.begin(), digits.end(), [](char h) { return HexValue(h) >= 0; });
        }
        const int high = HexValue(field[i + 2]);
        const int low = HexValue(field[i + 3]);
        if (high < 0 || low < 0) return false;
        // For example, "\x1B" gives 1 * 16 + 11 = 27.
        bytes += static_cast<char>(high * 16 + low);
        i += 4;
        continue;
      }
      default: return false;
    }
    // Only the two-character escapes reach this point; "\x" has already advanced by four.
    i += 2;
  }
  return true;
}

bool ReadHeader(std::string_view line, TRenameLog& log) {
  const std::vector<std::string_view> fields = SplitFields(line);
  // Magic, version, system, time and command line. The caller has already checked the magic and
  // the version.
  if (fields.size() != 5) return false;
  if (fields[2] == SystemWord(platform::PathStyle::Posix)) {
    log.Header.System = platform::PathStyle::Posix;
  } else if (fields[2] == SystemWord(platform::PathStyle::Windows)) {
    log.Header.System = platform::PathStyle::Windows;
  } else {
    return false;
  }
  // The header line was complete when it was read, so neither field may be cut.
  return Unescape(fields[3], log.Header.Time, false) &&
         Unescape(fields[4], log.Header.CommandLine, false);
}

// A record or the end mark. Numbers are written without leading zeros, and
// the number a line must carry is known, so they are compared as text.
bool ReadLine(std::string_view line, TRenameLog& log) {
  const std::vector<std::string_view> fields = SplitFields(line);
  // fields[0] always exists, because SplitFields answers at least one field.
  if (fields[0] == kEndMark) {
    // The count must equal the records read so far, e.g. "end\t2" after records 1 and 2; any other
    // count makes this line damaged.
    log.Finished = fields.size() == 2 && fields[1] == std::to_string(log.Records.size());
    return log.Finished;
  }
  TLogRecord record;
  // The number expected is the next in sequence, so a gap, a repeat or a leading zero such as "01"
  // fails the text comparison.
  record.Number = log.Records.size() + 1;
  if (fields.size() != 3 || fields[0] != std::to_string(record.Number)) return false;
  if (!Unescape(fields[1], record.OldName, false) || !Unescape(fields[2], record.NewName, false)) {
    return false;
  }
  // An escaped field may be empty, but a record needs both names.
  if (record.OldName.empty() || record.NewName.empty()) return false;
  log.Records.push_back(std::move(record));
  return true;
}

// What can be read of a record cut off by the end of the log.
std::string CutRecordText(std::string_view fragment, std::uint64_t number) {
  const std::vector<std::string_view> fields = SplitFields(fragment);
  const std::string numberText = std::to_string(number);
  std::string oldName;
  std::string newName;
  // Only the end of the fragment can be cut. With two fields the old name itself may be cut short;
  // with three it is complete and only the new name may be.
  const bool readable = fields.size() >= 2 && fields.size() <= 3 && fields[0] == numberText &&
                        Unescape(fields[1], oldName, fields.size() == 2) &&
                        (fields.size() == 2 || Unescape(fields[2], newName, true)) &&
                        !oldName.empty();
  // An unreadable fragment is shown escaped, so none of its raw bytes reach the report.
  if (!readable) return EscapeLogField(fragment);
  // For example, "3\t/m/a.mp3\t/m/B" gives "/m/a.mp3 => /m/B", and "3\t/m/a" gives "/m/a".
  return fields.size() == 2 ? oldName : oldName + " => " + newName;
}

TRenameLog DamagedAt(std::size_t line) {
  TRenameLog log;
  log.Problem = TLogProblem::Damaged;
  log.DamagedLine = line;
  return log;
}

std::string TwoDigits(int value) {
  char text[16];
  // %02d pads to two digits, so 7 becomes "07"; sixteen bytes hold any int.
  std::snprintf(text, sizeof(text), "%02d", value);
  return text;
}

}  // namespace

std::string EscapeLogField(std::string_view bytes) {
  constexpr char kHexDigits[] = "0123456789ABCDEF";
  std::string field;
  field.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x80) {
      // A valid UTF-8 sequence is copied unchanged. An invalid lead byte falls through and is
      // escaped like any other single byte.
      if (const std::size_t length = platform::Utf8SequenceLength(bytes, i)) {
        field.append(bytes, i, length);
        i += length;
        continue;
      }
    }
    // The index moves past the byte before the switch, so each continue goes on to the next byte.
    ++i;
    switch (c) {
      case '\\': field += "\\\\"; continue;
      case '\t': field += "\\t"; continue;
      case '\n': field += "\\n"; continue;
      case '\r': field += "\\r"; continue;
      default: break;
    }
    // This covers 0x7F and every high byte outside a valid sequence, e.g. 0xFF becomes "\xFF".
    if (c < 0x20 || c >= 0x7F) {
      field += "\\x";
      // Upper-case digits are written; Unescape reads either case.
      field += kHexDigits[c >> 4];
      field += kHexDigits[c & 0x0F];
    } else {
      field += static_cast<char>(c);
    }
  }
  return field;
}

bool UnescapeLogField(std::string_view field, std::string& bytes) {
  return Unescape(field, bytes, false);
}

TLogHeader NewLogHeader(const std::vector<std::string>& arguments) {
  TLogHeader header;
  const platform::TLocalDateTime now = platform::LocalNow();
  // The year is not padded, and every other part has two digits.
  header.Time = std::to_string(now.Year) + "-" + TwoDigits(now.Month) + "-" + TwoDigits(now.Day) +
                " " + TwoDigits(now.Hour) + ":" + TwoDigits(now.Minute) + ":" +
                TwoDigits(now.Second);
  // Quoted as the user would type it again; only a person reads it.
  header.CommandLine = "norvel";
  for (const std::string& argument : arguments) {
    // An argument is quoted when it is empty or holds a space, a tab or a quote; quotes inside it
    // are not escaped.
    const bool quote = argument.empty() || argument.find_first_of(" \t\"") != std::string::npos;
    header.CommandLine += ' ';
    header.CommandLine += quote ? "\"" + argument + "\"" : argument;
  }
  return header;
}

std::string LogHeaderLine(const TLogHeader& header) {
  std::string line(kMagic);
  line += kFieldSeparator;
  line += std::to_string(kRenameLogVersion);
  line += kFieldSeparator;
  line += SystemWord(header.System);
  line += kFieldSeparator;
  line += EscapeLogField(header.Time);
  line += kFieldSeparator;
  line += EscapeLogField(header.CommandLine);
  line += kLineEnd;
  return line;
}

std::string LogRecordLine(std::uint64_t number, std::string_view oldName,
                          std::string_view newName) {
  std::string line = std::to_string(number);
  line += kFieldSeparator;
  line += EscapeLogField(oldName);
  line += kFieldSeparator;
  line += EscapeLogField(newName);
  line += kLineEnd;
  return line;
}

std::string LogEndLine(std::uint64_t recordCount) {
  std::string line(kEndMark);
  line += kFieldSeparator;
  line += std::to_string(recordCount);
  line += kLineEnd;
  return line;
}

TRenameLog ReadRenameLog(std::string_view text) {
  TRenameLog log;
  // The tab after the magic keeps a file that only begins with the same words from passing as a
  // log.
  const std::string magic = std::string(kMagic) + kFieldSeparator;
  if (!text.starts_with(magic)) {
    log.Problem = TLogProblem::NotALog;
    return log;
  }
  const std::size_t headerEnd = text.find(kLineEnd);
  if (headerEnd == std::string_view::npos) return DamagedAt(1);
  const std::string_view header = text.substr(0, headerEnd);
  // The version comes first: a later format may change everything after it.
  const std::string_view version = SplitFields(header.substr(magic.size()))[0];
  // Versions are written without leading zeros, so "0", "01" or any non-digit makes the header
  // damaged.
  if (!IsDigits(version) || version.front() == '0') return DamagedAt(1);
  // A well-formed other number, such as "2", is reported as OtherVersion, and nothing more is
  // read.
  if (version != std::to_string(kRenameLogVersion)) {
    log.Problem = TLogProblem::OtherVersion;
    log.Version = version;
    return log;
  }
  if (!ReadHeader(header, log)) return DamagedAt(1);

  std::size_t lineNumber = 2;
  // The loop ends once start reaches the end of the text, so a log that ends in a line end leaves
  // no fragment.
  for (std::size_t start = headerEnd + 1; start < text.size(); ++lineNumber) {
    // Nothing may follow the end mark, not even a cut line.
    if (log.Finished) return DamagedAt(lineNumber);
    const std::size_t end = text.find(kLineEnd, start);
    if (end == std::string_view::npos) {
      const std::string_view fragment = text.substr(start);
      // A cut end mark cuts no record: every move was logged before it.
      const std::string endLine = LogEndLine(log.Records.size());
      // A fragment that is a prefix of the expected end line, e.g. "en", leaves CutRecord unset
      // and Finished false.
      if (!std::string_view(endLine).starts_with(fragment)) {
        // The cut line would have carried the next number in sequence.
        log.CutRecord = CutRecordText(fragment, log.Records.size() + 1);
      }
      break;
    }
    if (!ReadLine(text.substr(start, end - start), log)) return DamagedAt(lineNumber);
    start = end + 1;
  }
  return log;
}

platform::ErrorCode TRenameLogWriter::Create(const std::string& fullName,
                                             const TLogHeader& header) {
  records_ = 0;
  // The header is written only once the file has been made; the caller gets the first failing
  // code.
  if (const platform::ErrorCode code = file_.CreateNew(fullName); code != 0) return code;
  return file_.Write(LogHeaderLine(header));
}

platform::ErrorCode TRenameLogWriter::Append(std::string_view oldName, std::string_view newName) {
  const platform::ErrorCode code = file_.Write(LogRecordLine(records_ + 1, oldName, newName));
  // The count grows only when a write succeeds, so the end mark counts only records that were
  // written.
  if (code == 0) ++records_;
  return code;
}

platform::ErrorCode TRenameLogWriter::Finish() {
  const platform::ErrorCode writeCode = file_.Write(LogEndLine(records_));
  // The records are worth keeping even when the end mark is not.
  const platform::ErrorCode syncCode = Abandon();
  // A write failure is reported ahead of a sync failure.
  return writeCode != 0 ? writeCode : syncCode;
}

platform::ErrorCode TRenameLogWriter::Abandon() {
  const platform::ErrorCode code = file_.Sync();
  file_.Close();
  return code;
}
