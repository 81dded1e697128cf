// The platform services on Windows, through the wide (W) functions. Texts
// are UTF-8 inside the program; names become UTF-16 right before a system
// call and UTF-8 again as the system hands them out, so that every name the
// system can hold is listed, opened and moved whatever its characters.
// Nothing here keeps state that changes, except standard output, which
// only the main thread writes: the other services may be called from
// several threads at once.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <iterator>
#include <string>

#include "platform/output_buffer.h"
#include "platform/platform.h"
#include "platform/text_encoding.h"
#include "platform/win32_code_page.h"

namespace platform {

namespace {

constexpr std::uint32_t kDosAttributeBits = 0x3F;

// MAX_PATH plus room, so that a name one character too long is seen as such.
constexpr DWORD kPathBuffer = MAX_PATH + 1;
// Longest name the wide functions take, in UTF-16 units with the NUL.
constexpr std::size_t kWideNameCapacity = 32767;
// Longest name of one entry on the file systems Windows uses (NTFS, FAT
// with long names, exFAT), in UTF-16 units.
constexpr std::size_t kMaxComponentLength = 255;

constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
constexpr std::wstring_view kLongUncPrefix = L"\\\\?\\UNC\\";
constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";

// ---------------------------------------------------------------------------
// Names at the system boundary.

std::wstring Widen(std::string_view text) { return Utf8ToUtf16<wchar_t>(text); }

std::string Narrow(std::wstring_view text) { return Utf16ToUtf8<wchar_t>(text); }

// The system's full form of a name; empty when it has none.
std::wstring FullWideName(const std::wstring& name) {
  std::wstring full(kPathBuffer, L'\0');
  // The second call gets the size the first one asked for.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const DWORD length =
        GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return std::wstring();
    if (length < full.size()) {
      full.resize(length);
      return full;
    }
    full.resize(length);
  }
  return std::wstring();
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// A name as the system calls take it. Past MAX_PATH they want the "\\?\"
// form, which must be a full name with nothing left to resolve; shorter
// names keep the usual handling ('/', trailing dots, device names), and the
// program shows names as typed whatever it hands the system.
std::wstring SystemName(std::string_view name) {
  std::wstring wide = Widen(name);
  const bool full = (wide.size() >= 3 && wide[1] == L':' && IsSeparator(wide[2])) ||
                    wide.starts_with(L"\\\\");
  if (full && wide.size() < MAX_PATH) return wide;
  if (wide.starts_with(kLongPrefix) || wide.starts_with(kDevicePrefix)) return wide;
  const std::wstring fullName = FullWideName(wide);
  if (fullName.size() < MAX_PATH || fullName.starts_with(kLongPrefix) ||
      fullName.starts_with(kDevicePrefix)) {
    return wide;
  }
  if (fullName.starts_with(L"\\\\")) {
    return std::wstring(kLongUncPrefix) + fullName.substr(2);
  }
  return std::wstring(kLongPrefix) + fullName;
}

// A name the system gave back for a SystemName, in the form it was asked in.
std::wstring AsAskedFor(std::wstring name, std::string_view askedFor) {
  if (Widen(askedFor).starts_with(kLongPrefix)) return name;
  if (name.starts_with(kLongUncPrefix)) return L"\\\\" + name.substr(kLongUncPrefix.size());
  if (name.starts_with(kLongPrefix)) return name.substr(kLongPrefix.size());
  return name;
}

// Upper case as the file system compares names: every letter with a case,
// character by character, with no regard to a language.
std::wstring UpperAsFileSystem(const std::wstring& name) {
  if (name.empty()) return name;
  const int length = static_cast<int>(name.size());
  const int upperLength = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, name.c_str(),
                                        length, nullptr, 0, nullptr, nullptr, 0);
  if (upperLength <= 0) return name;
  std::wstring upper(static_cast<std::size_t>(upperLength), L'\0');
  LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, name.c_str(), length, upper.data(),
                upperLength, nullptr, nullptr, 0);
  return upper;
}

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

std::int64_t Combine(DWORD high, DWORD low) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(high) << 32) | low);
}

// Packed DOS form in local time; -1 (the systems' "no date") for a time the
// form cannot hold, before 1980 or after 2107.
std::int32_t PackDosDateTime(const FILETIME& utc) {
  FILETIME local;
  WORD date = 0;
  WORD time = 0;
  if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToDosDateTime(&local, &date, &time)) {
    return -1;
  }
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(date) << 16) | time);
}

// The six DOS bits, and faSymLink for a reparse point (junctions and links),
// which a tree walk must not enter.
std::uint32_t AttributesOf(DWORD systemBits) {
  std::uint32_t attributes = systemBits & kDosAttributeBits;
  if ((systemBits & FILE_ATTRIBUTE_REPARSE_POINT) != 0) attributes |= faSymLink;
  return attributes;
}

bool PassesFilter(std::uint32_t attributes, std::uint32_t attributeMask) {
  constexpr std::uint32_t kFiltered = faHidden | faSysFile | faVolumeID | faDirectory;
  return (attributes & kFiltered & ~attributeMask) == 0;
}

// ---------------------------------------------------------------------------
// Standard output.

// Hands all of `bytes` to the system, in pieces WriteFile takes; 0, or the
// code of the write that failed.
ErrorCode WriteFully(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data(), chunk, &written, nullptr)) {
      return static_cast<ErrorCode>(GetLastError());
    }
    if (written == 0) return ERROR_WRITE_FAULT;
    bytes.remove_prefix(written);
  }
  return 0;
}

[[noreturn]] void Fail(DWORD code) {
  WriteError("norvel: cannot write to standard output: error " +
             std::to_string(static_cast<unsigned long>(code)) + "\r\n");
  ExitProcess(kOutputFailedExitCode);
}

HANDLE StandardOutput() {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (output == INVALID_HANDLE_VALUE || output == nullptr) Fail(ERROR_INVALID_HANDLE);
  return output;
}

// A console shows every character only when handed UTF-16; files and pipes
// get the UTF-8 bytes unchanged, as the POSIX build writes them.
bool IsConsole(HANDLE output) {
  static const bool console = [output] {
    DWORD mode = 0;
    return GetConsoleMode(output, &mode) != 0;
  }();
  return console;
}

// The bytes of a UTF-8 sequence whose rest has not been written yet: shown
// alone they would turn into replacement characters. Only the main thread
// writes output.
std::string& PendingConsoleBytes() {
  static std::string pending;
  return pending;
}

// Writes `text` to the console, keeping back an unfinished sequence at its
// end unless nothing more will come.
void WriteToConsole(HANDLE output, std::string_view text, bool last) {
  std::string& pending = PendingConsoleBytes();
  std::string whole = std::move(pending);
  pending.clear();
  whole += text;
  if (!last) {
    const std::size_t tail = IncompleteUtf8Tail(whole);
    pending.assign(whole, whole.size() - tail, tail);
    whole.resize(whole.size() - tail);
  }
  const std::wstring wide = Widen(whole);
  // Older consoles refuse very large writes; a surrogate pair stays whole.
  constexpr std::size_t kChunk = 8192;
  for (std::size_t at = 0; at < wide.size();) {
    std::size_t count = std::min(wide.size() - at, kChunk);
    if (at + count < wide.size() && IS_HIGH_SURROGATE(wide[at + count - 1])) --count;
    DWORD written = 0;
    if (!WriteConsoleW(output, wide.data() + at, static_cast<DWORD>(count), &written, nullptr)) {
      Fail(GetLastError());
    }
    if (written == 0) Fail(ERROR_WRITE_FAULT);
    at += written;
  }
}

void WriteAll(const char* data, std::size_t count) {
  if (count == 0) return;
  const HANDLE output = StandardOutput();
  if (IsConsole(output)) {
    WriteToConsole(output, std::string_view(data, count), false);
    return;
  }
  if (const ErrorCode code = WriteFully(output, std::string_view(data, count)); code != 0) {
    Fail(static_cast<DWORD>(code));
  }
}

TOutputBuffer<WriteAll>& Output() {
  static TOutputBuffer<WriteAll> output;
  return output;
}

void FlushAtExit() {
  Flush();
  if (!PendingConsoleBytes().empty()) WriteToConsole(StandardOutput(), {}, true);
}

// ---------------------------------------------------------------------------
// Clock and locale.

std::wstring LocaleText(LCTYPE type) {
  wchar_t text[128];
  const int length =
      GetLocaleInfoW(LOCALE_USER_DEFAULT, type, text, static_cast<int>(std::size(text)));
  return length > 1 ? std::wstring(text, static_cast<std::size_t>(length - 1)) : std::wstring();
}

struct TFormats {
  std::wstring ShortDate;
  std::wstring LongTime;
};

const TFormats& Formats() {
  static const TFormats formats = [] {
    TFormats result;
    result.ShortDate = LocaleText(LOCALE_SSHORTDATE);
    result.LongTime = LocaleText(LOCALE_STIMEFORMAT);
    return result;
  }();
  return formats;
}

// 0 is Sunday; a format may show the weekday, and the date functions do not
// all work it out themselves.
WORD DayOfWeek(int year, int month, int day) {
  // Days from 1970-01-01 by the proleptic Gregorian calendar; that was a Thursday.
  const int y = year - (month <= 2 ? 1 : 0);
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yearOfEra = y - era * 400;
  const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  const long long days = static_cast<long long>(era) * 146097 + dayOfEra - 719468;
  return static_cast<WORD>(((days % 7) + 11) % 7);
}

SYSTEMTIME ToSystemTime(const TLocalDateTime& value) {
  SYSTEMTIME time{};
  time.wYear = static_cast<WORD>(value.Year);
  time.wMonth = static_cast<WORD>(value.Month);
  time.wDay = static_cast<WORD>(value.Day);
  time.wDayOfWeek = DayOfWeek(value.Year, value.Month, value.Day);
  time.wHour = static_cast<WORD>(value.Hour);
  time.wMinute = static_cast<WORD>(value.Minute);
  time.wSecond = static_cast<WORD>(value.Second);
  time.wMilliseconds = static_cast<WORD>(value.Millisecond);
  return time;
}

std::string TwoDigits(int value) {
  char text[16];
  std::snprintf(text, sizeof(text), "%02d", value);
  return text;
}

// ---------------------------------------------------------------------------
// Command line.

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

bool IsNotFound(ErrorCode code) {
  return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

// ---------------------------------------------------------------------------
// Directory entries.

std::vector<TSearchRec> FindEntries(std::string_view pattern, std::uint32_t attributeMask,
                                    TEntryNeeds needs) {
  const bool directoriesOnly = needs == TEntryNeeds::DirectoriesOnly;
  std::vector<TSearchRec> entries;
  if (NamePart(pattern, PathStyle::Windows).empty()) return entries;
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(SystemName(pattern).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return entries;
  do {
    const std::wstring_view name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    const std::uint32_t attributes = AttributesOf(found.dwFileAttributes);
    if (directoriesOnly && (attributes & faDirectory) == 0) continue;
    if (!PassesFilter(attributes, attributeMask)) continue;
    TSearchRec record;
    record.Name = Narrow(name);
    record.Attr = attributes;
    record.Size = Combine(found.nFileSizeHigh, found.nFileSizeLow);
    record.Time = PackDosDateTime(found.ftLastWriteTime);
    entries.push_back(std::move(record));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return entries;
}

// ---------------------------------------------------------------------------
// Names.

std::string CurrentDirectory() {
  std::wstring text(kPathBuffer, L'\0');
  DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(text.size()), text.data());
  if (length >= text.size()) {
    text.resize(length);
    length = GetCurrentDirectoryW(static_cast<DWORD>(text.size()), text.data());
  }
  text.resize(length < text.size() ? length : 0);
  return Narrow(text);
}

std::string FullPathName(std::string_view name) {
  const std::wstring full = FullWideName(Widen(name));
  // An empty or malformed name has no full form: it stays as typed.
  std::string text = full.empty() ? std::string(name) : Narrow(full);
  if (text.size() > kMaxPathLength) text.resize(kMaxPathLength);
  return text;
}

bool ShortPathName(std::string_view fullName, std::string& shortName) {
  const std::wstring name = SystemName(fullName);
  std::wstring buffer(kPathBuffer, L'\0');
  DWORD length = GetShortPathNameW(name.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
  if (length >= buffer.size()) {
    buffer.resize(length);
    length = GetShortPathNameW(name.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
  }
  if (length == 0 || length >= buffer.size()) return false;
  buffer.resize(length);
  shortName = Narrow(AsAskedFor(std::move(buffer), fullName));
  return true;
}

std::string VolumeLabel(char driveLetter) {
  const wchar_t root[] = {static_cast<wchar_t>(static_cast<unsigned char>(driveLetter)), L':',
                          L'\\', L'\0'};
  wchar_t label[MAX_PATH + 1] = {};
  if (!GetVolumeInformationW(root, label, static_cast<DWORD>(std::size(label)), nullptr, nullptr,
                             nullptr, nullptr, 0)) {
    return std::string();
  }
  return Narrow(std::wstring_view(label, wcsnlen(label, std::size(label))));
}

// ---------------------------------------------------------------------------
// Files.

namespace {

ErrorCode Move(const std::string& from, const std::string& to) {
  // MoveFileW never replaces an existing file.
  return MoveFileW(SystemName(from).c_str(), SystemName(to).c_str())
             ? 0
             : static_cast<ErrorCode>(GetLastError());
}

// Only the case changes. MoveFileW does that on Windows, but some systems
// that provide its interface take the target for the file itself and change
// nothing; going through a free name of the same directory works everywhere.
ErrorCode ChangeCase(const std::string& from, const std::string& to) {
  ErrorCode code = ERROR_ALREADY_EXISTS;
  for (int attempt = 0; attempt < 100 && code == ERROR_ALREADY_EXISTS; ++attempt) {
    const std::string between = from + ".~" + std::to_string(GetCurrentProcessId()) + "-" +
                                std::to_string(attempt);
    code = Move(from, between);
    if (code == ERROR_FILE_EXISTS) code = ERROR_ALREADY_EXISTS;
    if (code != 0) continue;
    code = Move(between, to);
    // The file keeps its old name when the second step fails.
    if (code != 0) Move(between, from);
    return code;
  }
  return code;
}

}  // namespace

// A move onto the identical full name succeeds without a call, as on every
// system, so that a second run over renamed files reports no error.
ErrorCode MoveFileNoReplace(const std::string& from, const std::string& to) {
  const std::string fullFrom = FullPathName(from);
  const std::string fullTo = FullPathName(to);
  if (fullFrom == fullTo) return 0;
  if (FileNameKey(fullFrom) == FileNameKey(fullTo)) return ChangeCase(from, to);
  return Move(from, to);
}

ErrorCode ProbeMoveTarget(const std::string& to) {
  const std::wstring target = SystemName(to);
  if (target.size() >= kWideNameCapacity ||
      Widen(NamePart(to, PathStyle::Windows)).size() > kMaxComponentLength) {
    return ERROR_FILENAME_EXCED_RANGE;
  }
  if (GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES) return ERROR_ALREADY_EXISTS;
  const DWORD error = GetLastError();
  if (error != ERROR_FILE_NOT_FOUND) return static_cast<ErrorCode>(error);
  const std::string_view directory = DirectoryPart(to, PathStyle::Windows);
  const DWORD attributes =
      GetFileAttributesW(directory.empty() ? L"." : SystemName(directory).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return static_cast<ErrorCode>(GetLastError());
  return 0;
}

bool IsAlreadyExists(ErrorCode code) {
  return code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS;
}

std::string FileNameKey(std::string_view fullName) {
  return Narrow(UpperAsFileSystem(Widen(fullName)));
}

std::string ToFileSystemName(std::string_view text) {
  // Tag bytes that are not UTF-8 mean what the ANSI functions took them for.
  static const TCodePage ansi = SystemCodePage(CP_ACP);
  return RepairUtf8(text, ansi);
}

TCodePage SystemCodePage(unsigned codePage) {
  TCodePage result;
  result.CharacterLength = [codePage](unsigned char lead) -> std::size_t {
    return IsDBCSLeadByteEx(codePage, lead) ? 2 : 1;
  };
  result.AppendUtf8 = [codePage](std::string_view run, std::string& out) {
    const int length = static_cast<int>(run.size());
    const int wideLength = MultiByteToWideChar(codePage, 0, run.data(), length, nullptr, 0);
    if (wideLength <= 0) {
      // A code page the system cannot convert: the bytes are unreadable.
      for (std::size_t i = 0; i < run.size(); ++i) out += "\xEF\xBF\xBD";
      return;
    }
    std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
    MultiByteToWideChar(codePage, 0, run.data(), length, wide.data(), wideLength);
    out += Narrow(wide);
  };
  return result;
}

ErrorCode ReadOnlyFile::Open(const std::string& name) {
  Close();
  const HANDLE handle =
      CreateFileW(SystemName(name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return static_cast<ErrorCode>(GetLastError());
  // Device names (CON, NUL, COM1 in any folder) and pipes open too, and a
  // read from them could wait for ever: only disk files are read.
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    return ERROR_INVALID_FUNCTION;
  }
  LARGE_INTEGER size{};
  BY_HANDLE_FILE_INFORMATION facts{};
  if (!GetFileSizeEx(handle, &size) || !GetFileInformationByHandle(handle, &facts)) {
    const ErrorCode code = static_cast<ErrorCode>(GetLastError());
    CloseHandle(handle);
    return code != 0 ? code : ERROR_INVALID_FUNCTION;
  }
  handle_ = reinterpret_cast<std::intptr_t>(handle);
  size_ = static_cast<std::int64_t>(size.QuadPart);
  dosDateTime_ = PackDosDateTime(facts.ftLastWriteTime);
  attributes_ = static_cast<std::uint16_t>(facts.dwFileAttributes & kDosAttributeBits);
  return 0;
}

void ReadOnlyFile::Close() {
  if (handle_ == kNoHandle) return;
  CloseHandle(AsHandle(handle_));
  handle_ = kNoHandle;
}

std::int64_t ReadOnlyFile::ReadAt(std::int64_t position, void* buffer,
                                  std::size_t count) const {
  if (!IsOpen() || position < 0) return -1;
  if (count == 0) return 0;
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(position) & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(position) >> 32);
  const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
  DWORD read = 0;
  if (!ReadFile(AsHandle(handle_), buffer, chunk, &read, &at)) {
    // A positioned read at or past the end says so instead of reading 0.
    return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
  }
  return static_cast<std::int64_t>(read);
}

// ---------------------------------------------------------------------------
// The rename log: a file written where its name is free, error texts and
// standard error for its messages.

ErrorCode WriteOnlyFile::CreateNew(const std::string& name) {
  Close();
  // CREATE_NEW fails on any existing name; other readers may look on.
  const HANDLE handle = CreateFileW(SystemName(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return static_cast<ErrorCode>(GetLastError());
  handle_ = reinterpret_cast<std::intptr_t>(handle);
  name_ = name;
  return 0;
}

ErrorCode WriteOnlyFile::Write(std::string_view bytes) {
  if (!IsOpen()) return ERROR_INVALID_HANDLE;
  return WriteFully(AsHandle(handle_), bytes);
}

// The file's folder entry is flushed with the file itself.
ErrorCode WriteOnlyFile::Sync() {
  if (!IsOpen()) return ERROR_INVALID_HANDLE;
  return FlushFileBuffers(AsHandle(handle_)) ? 0 : static_cast<ErrorCode>(GetLastError());
}

void WriteOnlyFile::Close() {
  if (handle_ == kNoHandle) return;
  CloseHandle(AsHandle(handle_));
  handle_ = kNoHandle;
}

void WriteError(std::string_view text) {
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  // A console shows UTF-16; a file or pipe gets the UTF-8 bytes.
  DWORD mode = 0;
  if (GetConsoleMode(error, &mode)) {
    const std::wstring wide = Widen(text);
    DWORD written = 0;
    WriteConsoleW(error, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  // Nothing more can be said if standard error fails.
  WriteFully(error, text);
}

std::string ErrorText(ErrorCode code) {
  wchar_t text[512];
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                nullptr, static_cast<DWORD>(code), 0, text,
                                static_cast<DWORD>(std::size(text)), nullptr);
  // The system's texts end in a full stop and a line end.
  while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' ||
                        text[length - 1] == '.' || text[length - 1] == ' ')) {
    --length;
  }
  if (length == 0) return "error " + std::to_string(static_cast<unsigned long>(code));
  return Narrow(std::wstring_view(text, length));
}

// ---------------------------------------------------------------------------
// Window messages.

void PumpMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    // Taken from the queue, neither dispatched nor put back.
    if (message.message == WM_QUIT) break;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// ---------------------------------------------------------------------------
// Clock and locale.

TLocalDateTime LocalNow() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  TLocalDateTime result;
  result.Year = now.wYear;
  result.Month = now.wMonth;
  result.Day = now.wDay;
  result.Hour = now.wHour;
  result.Minute = now.wMinute;
  result.Second = now.wSecond;
  result.Millisecond = now.wMilliseconds;
  return result;
}

const TLocaleSettings& Locale() {
  static const TLocaleSettings settings = [] {
    TLocaleSettings result;
    if (std::wstring text = LocaleText(LOCALE_SDECIMAL); !text.empty()) {
      result.DecimalSeparator = Narrow(text);
    }
    // Some locales group with a blank; an empty answer keeps the default.
    if (std::wstring text = LocaleText(LOCALE_STHOUSAND); !text.empty()) {
      result.ThousandSeparator = Narrow(text);
    }
    if (std::wstring text = LocaleText(LOCALE_STIME); !text.empty()) {
      result.TimeSeparator = Narrow(text);
    }
    return result;
  }();
  return settings;
}

std::string FormatShortDate(const TLocalDateTime& value) {
  const SYSTEMTIME time = ToSystemTime(value);
  const std::wstring& format = Formats().ShortDate;
  wchar_t text[256];
  const int length = GetDateFormatW(LOCALE_USER_DEFAULT, format.empty() ? DATE_SHORTDATE : 0,
                                    &time, format.empty() ? nullptr : format.c_str(), text,
                                    static_cast<int>(std::size(text)));
  if (length > 1) return Narrow(std::wstring_view(text, static_cast<std::size_t>(length - 1)));
  // A date the system refuses (before 1601) still shows as a date.
  return std::to_string(value.Year) + "-" + TwoDigits(value.Month) + "-" + TwoDigits(value.Day);
}

std::string FormatLongTime(const TLocalDateTime& value) {
  SYSTEMTIME time = ToSystemTime(value);
  const std::wstring& format = Formats().LongTime;
  wchar_t text[256];
  int length = GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &time,
                              format.empty() ? nullptr : format.c_str(), text,
                              static_cast<int>(std::size(text)));
  if (length <= 1) {
    // The time of day alone matters; the system may refuse the date part.
    time.wYear = 2000;
    time.wMonth = 1;
    time.wDay = 1;
    time.wDayOfWeek = 6;
    length = GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &time,
                            format.empty() ? nullptr : format.c_str(), text,
                            static_cast<int>(std::size(text)));
  }
  if (length > 1) return Narrow(std::wstring_view(text, static_cast<std::size_t>(length - 1)));
  const std::string& separator = Locale().TimeSeparator;
  return TwoDigits(value.Hour) + separator + TwoDigits(value.Minute) + separator +
         TwoDigits(value.Second);
}

// ---------------------------------------------------------------------------
// Console and process.

void InitProcess() {
  // No "insert a disk" box when a volume label is asked of an empty drive.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  Locale();
  Formats();
  std::atexit(FlushAtExit);
}

// Blanks split, double quotes group and are removed; a backslash is an
// ordinary character, so "C:\My Music\" names the folder. The first word,
// the program's own path, is skipped. The line is read in UTF-16, so that
// arguments keep characters the ANSI code page lacks.
std::vector<std::string> CommandLineArguments(int, char**) {
  std::vector<std::string> arguments;
  const wchar_t* line = GetCommandLineW();
  if (line == nullptr) return arguments;
  const std::string text = Narrow(line);
  std::size_t i = 0;
  // The program name: quoted as a whole, or up to the first blank.
  if (i < text.size() && text[i] == '"') {
    const std::size_t close = text.find('"', i + 1);
    i = close == std::string_view::npos ? text.size() : close + 1;
  }
  while (i < text.size() && !IsBlank(text[i])) ++i;

  std::string current;
  bool quoted = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (IsBlank(c) && !quoted) {
      if (!current.empty()) arguments.push_back(std::move(current));
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) arguments.push_back(std::move(current));
  return arguments;
}

void Write(std::string_view text) { Output().Append(text); }

void Flush() { Output().Flush(); }

bool StandardOutputIsTerminal() {
  static const bool terminal = GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_CHAR;
  return terminal;
}

}  // namespace platform
