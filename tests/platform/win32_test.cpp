// The Windows services, against the system itself (or a compatible layer).
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <fstream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/text_encoding.h"
#include "platform/win32_code_page.h"
#include "tests/support/mpeg_fixtures.h"
#include "tests/support/native_path.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;

using fixtures::ReadWholeFile;
using fixtures::Utf8Path;
using fixtures::WriteFile;

// ORs the new bits onto the current attributes, so the archive bit the system sets on a new file
// stays; for example, hidden.mp3 ends up with archive and hidden. An ASSERT failure here ends only
// this helper, not the calling test.
void AddAttributes(const fs::path& path, DWORD bits) {
  const std::wstring name = path.wstring();
  ASSERT_TRUE(SetFileAttributesW(name.c_str(), GetFileAttributesW(name.c_str()) | bits));
}

// Test names are UTF-8 bytes throughout; the wide-character system calls need them as UTF-16.
std::wstring Wide(std::string_view text) { return Utf8ToUtf16<wchar_t>(text); }

class Win32Test : public testing::Test {
 protected:
  // Ends in a backslash so that a mask or a name can be appended directly, as in Dir() + "*.mp3".
  std::string Dir() const { return fixtures::Utf8Text(temp_.path()) + "\\"; }
  fs::path Path(const std::string& name) const { return temp_.path() / Utf8Path(name); }

  // Only the folder's direct entries are reset; clearing read-only lets the temporary folder's
  // removal delete them.
  void TearDown() override {
    // Read-only files would outlive the folder.
    for (const auto& entry : fs::directory_iterator(temp_.path())) {
      SetFileAttributesW(entry.path().wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
  }

 private:
  fixtures::TempDir temp_;
};

// Keeps the order FindEntries returned. SortedNames below is for checks where that order does not
// matter.
std::vector<std::string> Names(const std::vector<TSearchRec>& entries) {
  std::vector<std::string> names;
  for (const TSearchRec& entry : entries) names.push_back(entry.Name);
  return names;
}

std::vector<std::string> SortedNames(const std::vector<TSearchRec>& entries) {
  std::vector<std::string> names = Names(entries);
  std::sort(names.begin(), names.end());
  return names;
}

// The names as FindFirstFileW/FindNextFileW give them, "." and ".." left out.
std::vector<std::string> SystemOrder(const std::string& pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(Wide(pattern).c_str(), &found);
  // A pattern that matches nothing gives an empty list, and there is then no handle to close.
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring_view name = found.cFileName;
    // Dot entries are dropped here because FindEntries leaves them out, so the two lists can be
    // compared directly.
    if (name != L"." && name != L"..") names.push_back(Utf16ToUtf8<wchar_t>(name));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

TEST_F(Win32Test, FindEntriesFiltersByAttributeInTheSystemsOrder) {
  WriteFile(Path("plain.mp3"), "12345");
  WriteFile(Path("hidden.mp3"), "");
  WriteFile(Path("system.mp3"), "");
  WriteFile(Path("readonly.mp3"), "");
  WriteFile(Path("other.txt"), "");
  fs::create_directory(Path("dir.mp3"));
  fs::create_directory(Path("hiddendir.mp3"));
  AddAttributes(Path("hidden.mp3"), FILE_ATTRIBUTE_HIDDEN);
  AddAttributes(Path("system.mp3"), FILE_ATTRIBUTE_SYSTEM);
  AddAttributes(Path("readonly.mp3"), FILE_ATTRIBUTE_READONLY);
  AddAttributes(Path("hiddendir.mp3"), FILE_ATTRIBUTE_HIDDEN);

  // The mask leaves out other.txt. With faAnyFile, the five files and two folders that match make
  // six entries.
  const std::vector<TSearchRec> all = FindEntries(Dir() + "*.mp3", faAnyFile);
  // Nothing re-sorted: the system's order, whatever it is.
  EXPECT_EQ(Names(all), SystemOrder(Dir() + "*.mp3"));
  ASSERT_EQ(all.size(), 6u);
  for (const TSearchRec& entry : all) {
    SCOPED_TRACE(entry.Name);
    // New files carry the archive bit from the system, and folders do not, so every file's
    // expected value includes faArchive and neither folder's does.
    const std::uint32_t expected = entry.Name == "plain.mp3"      ? faArchive
                                   : entry.Name == "hidden.mp3"   ? faArchive | faHidden
                                   : entry.Name == "system.mp3"   ? faArchive | faSysFile
                                   : entry.Name == "readonly.mp3" ? faArchive | faReadOnly
                                   : entry.Name == "dir.mp3"      ? faDirectory
                                                                  : faDirectory | faHidden;
    EXPECT_EQ(entry.Attr, expected);
    // Only plain.mp3 had content ("12345", 5 bytes). The empty files and the folders report 0.
    EXPECT_EQ(entry.Size, entry.Name == "plain.mp3" ? 5 : 0);
  }

  struct Case {
    std::uint32_t mask;
    bool directoriesOnly;
    std::vector<std::string> names;
  };
  // Hidden, system and directory entries need their bit in the mask. For example, mask faHidden
  // adds hidden.mp3 but not hiddendir.mp3, which needs faDirectory as well. DirectoriesOnly drops
  // every file, so with faDirectory only dir.mp3 is left.
  const Case kCases[] = {
      // Read-only and archive never keep an entry out.
      {0, false, {"plain.mp3", "readonly.mp3"}},
      {faDirectory, false, {"dir.mp3", "plain.mp3", "readonly.mp3"}},
      {faHidden, false, {"hidden.mp3", "plain.mp3", "readonly.mp3"}},
      {faDirectory, true, {"dir.mp3"}},
      {faAnyFile, true, {"dir.mp3", "hiddendir.mp3"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "mask " << c.mask << (c.directoriesOnly ? " dirs" : ""));
    std::vector<std::string> names = Names(FindEntries(
        Dir() + "*.mp3", c.mask,
        c.directoriesOnly ? TEntryNeeds::DirectoriesOnly : TEntryNeeds::Everything));
    // Sorted because the filtered lists come in the system's order, which the test does not fix.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.names);
  }
}

TEST_F(Win32Test, FindEntriesLeavesOutDotEntriesAndFindsNothingWithoutAMask) {
  WriteFile(Path("a"), "");
  // Both "*.*" and "*" match a name without an extension.
  EXPECT_EQ(Names(FindEntries(Dir() + "*.*", faAnyFile)), std::vector<std::string>{"a"});
  EXPECT_EQ(Names(FindEntries(Dir() + "*", faAnyFile)), std::vector<std::string>{"a"});
  // Dir() ends in a backslash, so this pattern has no name part and matches nothing.
  EXPECT_TRUE(FindEntries(Dir(), faAnyFile).empty());
  // A folder that does not exist yields an empty list rather than an error.
  EXPECT_TRUE(FindEntries(Dir() + "missing\\*.*", faAnyFile).empty());
}

TEST_F(Win32Test, MoveNeverReplacesAndMovesOntoItsOwnNameQuietly) {
  WriteFile(Path("a.mp3"), "old");
  WriteFile(Path("b.mp3"), "other");
  const std::string a = Dir() + "a.mp3";
  const std::string b = Dir() + "b.mp3";

  // Moving onto another existing file fails with a nonzero code, and both files keep their
  // contents.
  EXPECT_NE(MoveFileNoReplace(a, b), 0);
  EXPECT_EQ(ReadWholeFile(Path("a.mp3")), "old");
  EXPECT_EQ(ReadWholeFile(Path("b.mp3")), "other");

  // Moving a file onto its own exact name returns 0 and leaves the file as it was.
  EXPECT_EQ(MoveFileNoReplace(a, a), 0);
  EXPECT_TRUE(IsNotFound(MoveFileNoReplace(Dir() + "missing.mp3", Dir() + "c.mp3")));

  // Only the case changes: the file takes the new spelling.
  EXPECT_EQ(MoveFileNoReplace(a, Dir() + "A.MP3"), 0);
  // *.* lists the real spelling on disk, which shows that the case change took effect.
  std::vector<std::string> names = Names(FindEntries(Dir() + "*.*", faAnyFile));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"A.MP3", "b.mp3"}));
  EXPECT_EQ(ReadWholeFile(Path("A.MP3")), "old");

  EXPECT_EQ(MoveFileNoReplace(Dir() + "A.MP3", Dir() + "c.mp3"), 0);
  EXPECT_EQ(ReadWholeFile(Path("c.mp3")), "old");
}

// Japanese, Cyrillic, Greek, and an emoji that takes a surrogate pair:
// none of them in a Western ANSI code page, none in every code page.
const std::vector<std::string> kNamesInManyScripts = {
    "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.mp3",
    "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0.mp3",
    "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1.mp3",
    "\xF0\x9F\x8E\xB5 song.mp3",
};

TEST_F(Win32Test, NamesInAnyScriptAreListedOpenedAndMoved) {
  // Each file holds its own name as content, so reading it back proves the right file was opened.
  for (const std::string& name : kNamesInManyScripts) WriteFile(Path(name), name);
  std::vector<std::string> expected = kNamesInManyScripts;
  // Sorted because FindEntries gives the system's order.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(SortedNames(FindEntries(Dir() + "*.mp3", faAnyFile)), expected);
  // A mask in another script matches too.
  EXPECT_EQ(Names(FindEntries(Dir() + "\xD0\x9C\xD0\xBE\xD1\x81*", faAnyFile)),
            std::vector<std::string>{kNamesInManyScripts[1]});

  for (const std::string& name : kNamesInManyScripts) {
    SCOPED_TRACE(name);
    ReadOnlyFile file;
    ASSERT_EQ(file.Open(Dir() + name), 0);
    // The buffer is exactly the name's byte length, which is also the file's size, so ReadExactly
    // must fill it completely.
    std::string content(name.size(), '\0');
    EXPECT_TRUE(file.ReadExactly(0, content.data(), content.size()));
    EXPECT_EQ(content, name);
    file.Close();
    // The probe returns 0 for a free target and an already-exists code for a name that is present.
    // It is checked here before the move.
    EXPECT_EQ(ProbeMoveTarget(Dir() + "moved " + name), 0);
    EXPECT_TRUE(IsAlreadyExists(ProbeMoveTarget(Dir() + name)));
    EXPECT_EQ(MoveFileNoReplace(Dir() + name, Dir() + "moved " + name), 0);
    EXPECT_EQ(ReadWholeFile(Path("moved " + name)), name);
  }
}

TEST_F(Win32Test, NamesDifferingOnlyInTheCaseOfAnyLetterAreOneName) {
  // "ÉTÉ.mp3" and "éTé.mp3": the system takes them for one name.
  const std::string upper = "\xC3\x89T\xC3\x89.mp3";
  const std::string lower = "\xC3\xA9T\xC3\xA9.mp3";
  // Names that differ only in the case of accented letters get the same key.
  EXPECT_EQ(FileNameKey(Dir() + upper), FileNameKey(Dir() + lower));
  // Folding case does not remove accents, so the unaccented spelling gets a different key.
  EXPECT_NE(FileNameKey(Dir() + upper), FileNameKey(Dir() + "ETE.mp3"));

  WriteFile(Path(upper), "data");
  // The probe sees the upper-case file under the lower-case spelling.
  EXPECT_TRUE(IsAlreadyExists(ProbeMoveTarget(Dir() + lower)));
  // Only the case changes: the file takes the new spelling.
  EXPECT_EQ(MoveFileNoReplace(Dir() + upper, Dir() + lower), 0);
  // The listing then shows only the new spelling.
  EXPECT_EQ(Names(FindEntries(Dir() + "*.mp3", faAnyFile)), std::vector<std::string>{lower});
  EXPECT_EQ(ReadWholeFile(Path(lower)), "data");
}

// A folder chain below `base` whose full name passes `length` characters,
// made through the long form so that the test needs no help from the code
// under test.
std::string MakeDeepFolder(std::string base, std::size_t length) {
  // Each level adds the level number, 60 'd' characters and a backslash, about 62 characters. For
  // example, from a 40-character base, four levels reach 288, which is still not past 300, so a
  // fifth level brings the name to 350.
  for (int level = 0; base.size() <= length; ++level) {
    base += std::to_string(level) + std::string(60, 'd') + "\\";
    EXPECT_TRUE(CreateDirectoryW((L"\\\\?\\" + Wide(base)).c_str(), nullptr)) << base;
  }
  return base;
}

TEST_F(Win32Test, NamesPastMaxPathWorkEverywhere) {
  const std::string deep = MakeDeepFolder(Dir(), 300);
  const std::string file = deep + "\xE6\x97\xA5.mp3";
  // Makes sure the file name really is past MAX_PATH, so every later call exercises long names.
  ASSERT_GT(file.size(), static_cast<std::size_t>(MAX_PATH));
  // CREATE_NEW fails if the file already exists. The 10 bytes written through this handle are what
  // Size and ReadExactly check below.
  const HANDLE handle = CreateFileW((L"\\\\?\\" + Wide(file)).c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_NEW, 0, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ::WriteFile(handle, "0123456789", 10, &written, nullptr);
  CloseHandle(handle);

  EXPECT_EQ(Names(FindEntries(deep + "*.mp3", faAnyFile)),
            std::vector<std::string>{"\xE6\x97\xA5.mp3"});
  // The x folder does not exist; FullPathName folds x\.. away from the text alone.
  EXPECT_EQ(FullPathName(deep + "x\\..\\a.mp3"), deep + "a.mp3");
  ReadOnlyFile opened;
  ASSERT_EQ(opened.Open(file), 0);
  EXPECT_EQ(opened.Size(), 10);
  char buffer[4] = {};
  EXPECT_TRUE(opened.ReadExactly(6, buffer, 4));
  EXPECT_EQ(std::string(buffer, 4), "6789");
  opened.Close();

  // The short form comes back as the long one was given, without the
  // system's long-name prefix.
  std::string shortName;
  if (ShortPathName(file, shortName)) {
    EXPECT_EQ(shortName.substr(0, 3), file.substr(0, 3)) << shortName;
  }

  EXPECT_TRUE(IsAlreadyExists(ProbeMoveTarget(file)));
  EXPECT_EQ(ProbeMoveTarget(deep + "b.mp3"), 0);
  EXPECT_EQ(MoveFileNoReplace(file, deep + "b.mp3"), 0);
  EXPECT_EQ(Names(FindEntries(deep + "*.mp3", faAnyFile)), std::vector<std::string>{"b.mp3"});
  // After the move, the old name reports not-found.
  EXPECT_TRUE(IsNotFound(opened.Open(file)));
}

TEST_F(Win32Test, ProbeRefusesANameLongerThanTheFileSystemsEntries) {
  // 255 UTF-16 units is the limit, whatever the bytes or characters.
  const std::string emoji = "\xF0\x9F\x8E\xB5";
  std::string pairs;
  for (int i = 0; i < 128; ++i) pairs += emoji;  // 256 units
  // 255 one-byte characters is exactly the limit and passes. 256 is refused, and so are the 128
  // pairs, at 512 bytes but 256 units.
  EXPECT_EQ(ProbeMoveTarget(Dir() + std::string(255, 'x')), 0);
  EXPECT_EQ(ProbeMoveTarget(Dir() + std::string(256, 'x')), ERROR_FILENAME_EXCED_RANGE);
  EXPECT_EQ(ProbeMoveTarget(Dir() + pairs), ERROR_FILENAME_EXCED_RANGE);
}

TEST(Win32Services, TagBytesThatAreNotUtf8AreReadInTheCodePage) {
  struct Case {
    unsigned codePage;
    std::string bytes;
    std::string name;
  };
  const Case kCases[] = {
      {1252, "caf\xE9 cr\xE8me", "caf\xC3\xA9 cr\xC3\xA8me"},
      {1252, "\x80\x99", "\xE2\x82\xAC\xE2\x84\xA2"},
      {1251, "\xCF\xF0\xE8\xE2\xE5\xF2", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
      // Shift-JIS: the second byte of 本 is '{', and must stay with its lead.
      {932, "\x93\xFA\x96\x7B.mp3", "\xE6\x97\xA5\xE6\x9C\xAC.mp3"},
      // UTF-8 from other tags passes unchanged beside the code page's text.
      {932, "\x93\xFA \xCE\xA9", "\xE6\x97\xA5 \xCE\xA9"},
      {1251, "\xC3\xA9 \xC4\xE0", "\xC3\xA9 \xD0\x94\xD0\xB0"},
  };
  bool systemCodePageSeen = false;
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.codePage << " " << c.bytes);
    // Each case is checked in its own code page, whatever the system uses.
    EXPECT_EQ(RepairUtf8(c.bytes, SystemCodePage(c.codePage)), c.name);
    // ToFileSystemName uses the system's ANSI code page, so it can be checked only on the cases in
    // that page.
    if (c.codePage == GetACP()) {
      systemCodePageSeen = true;
      EXPECT_EQ(ToFileSystemName(c.bytes), c.name);
    }
  }
  // No failure when no case fits the machine's code page; the message only shows that the second
  // check did not run.
  if (!systemCodePageSeen) std::cout << "ANSI code page " << GetACP() << " has no cases here\n";
}

TEST_F(Win32Test, ReadOnlyFileReadsAtPositionsAndReportsFailures) {
  WriteFile(Path("f.bin"), "0123456789");
  ReadOnlyFile file;
  ASSERT_EQ(file.Open(Dir() + "f.bin"), 0);
  EXPECT_EQ(file.Size(), 10);
  char buffer[16] = {};
  EXPECT_TRUE(file.ReadExactly(6, buffer, 4));
  EXPECT_EQ(std::string(buffer, 4), "6789");
  // From offset 8 of a 10-byte file only 2 of the 4 bytes exist, so ReadExactly fails.
  EXPECT_FALSE(file.ReadExactly(8, buffer, 4));  // two bytes short
  // ReadAt returns 0 at or past the end, and -1 for a negative offset.
  EXPECT_EQ(file.ReadAt(10, buffer, 4), 0);
  EXPECT_EQ(file.ReadAt(50, buffer, 4), 0);
  EXPECT_EQ(file.ReadAt(-1, buffer, 4), -1);
  file.Close();
  EXPECT_FALSE(file.IsOpen());
  // A closed file reports size -1.
  EXPECT_EQ(file.Size(), -1);

  EXPECT_TRUE(IsNotFound(file.Open(Dir() + "missing.bin")));
  // A missing folder in the path also counts as not found.
  EXPECT_TRUE(IsNotFound(file.Open(Dir() + "missing\\f.bin")));
  fs::create_directory(Path("sub"));
  // Opening a folder fails with some nonzero code.
  EXPECT_NE(file.Open(Dir() + "sub"), 0);
  // A device name opens on any folder; reading it could wait for ever.
  EXPECT_NE(file.Open(Dir() + "NUL"), 0);
  // Each failed Open leaves the object closed.
  EXPECT_FALSE(file.IsOpen());
}

TEST_F(Win32Test, OpenSharesWithWritersButNotWithAnExclusiveHolder) {
  WriteFile(Path("f.bin"), "data");
  const std::string name = Dir() + "f.bin";
  ReadOnlyFile file;
  {
    // The writer shares both read and write, so Open succeeding here shows that ReadOnlyFile asks
    // for write sharing as well.
    const HANDLE writer = CreateFileW(Wide(name).c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    EXPECT_EQ(file.Open(name), 0);
    file.Close();
    CloseHandle(writer);
  }
  // Share mode 0 refuses every other opener, so Open reports the sharing violation itself.
  const HANDLE exclusive =
      CreateFileW(Wide(name).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
  EXPECT_EQ(file.Open(name), ERROR_SHARING_VIOLATION);
  CloseHandle(exclusive);
}

// Sets the file's last write to a local time, as Explorer would show it.
void SetLocalWriteTime(const std::string& name, WORD year, WORD month, WORD day, WORD hour,
                       WORD minute, WORD second) {
  SYSTEMTIME local{};
  local.wYear = year;
  local.wMonth = month;
  local.wDay = day;
  local.wHour = hour;
  local.wMinute = minute;
  local.wSecond = second;
  FILETIME localTime;
  FILETIME utc;
  // The local time becomes a FILETIME and is then moved to UTC, because SetFileTime stores UTC.
  ASSERT_TRUE(SystemTimeToFileTime(&local, &localTime));
  ASSERT_TRUE(LocalFileTimeToFileTime(&localTime, &utc));
  // FILE_WRITE_ATTRIBUTES is the access that SetFileTime needs.
  const HANDLE file = CreateFileW(Wide(name).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // Only the third argument, the last write time, is set; creation and access times stay as they
  // are.
  EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &utc));
  CloseHandle(file);
}

TEST_F(Win32Test, LastWriteIsPackedDosLocalTimeOrMinusOne) {
  WriteFile(Path("f.mp3"), "x");
  const std::string name = Dir() + "f.mp3";
  ReadOnlyFile file;

  SetLocalWriteTime(name, 2021, 7, 14, 13, 45, 31);
  // 2021-07-14 13:45:30 (two-second steps).
  const std::int32_t packed = ((2021 - 1980) << 25) | (7 << 21) | (14 << 16) | (13 << 11) |
                              (45 << 5) | (30 / 2);
  ASSERT_EQ(file.Open(name), 0);
  EXPECT_EQ(file.DosDateTime(), packed);
  file.Close();
  // A full file name used as the pattern finds exactly that one entry, whose Time must match
  // DosDateTime.
  ASSERT_EQ(FindEntries(name, faAnyFile).size(), 1u);
  EXPECT_EQ(FindEntries(name, faAnyFile)[0].Time, packed);

  // Before 1980 the packed form has no room.
  SetLocalWriteTime(name, 1975, 1, 2, 3, 4, 6);
  ASSERT_EQ(file.Open(name), 0);
  EXPECT_EQ(file.DosDateTime(), -1);
  EXPECT_EQ(FindEntries(name, faAnyFile)[0].Time, -1);
}

TEST(Win32Services, PumpTakesMessagesUntilAQuitAndLeavesTheRest) {
  const DWORD thread = GetCurrentThreadId();
  MSG message;
  // The queue of this thread comes into being with the first look at it.
  PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
  ASSERT_TRUE(PostThreadMessageA(thread, WM_USER, 0, 0));
  ASSERT_TRUE(PostThreadMessageA(thread, WM_QUIT, 0, 0));
  ASSERT_TRUE(PostThreadMessageA(thread, WM_USER + 1, 0, 0));
  // The first pump removes WM_USER and stops at WM_QUIT, leaving WM_USER+1 in the queue.
  PumpMessages();
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, static_cast<UINT>(WM_USER + 1));
  // A second pump takes what was left, so the queue is then empty.
  PumpMessages();
  EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST(Win32Services, NamesOfMissingOrOddPlacesFailQuietly) {
  std::string shortName;
  // A file that does not exist gives false.
  EXPECT_FALSE(ShortPathName("C:\\no\\such\\file.mp3", shortName));
  // A network path has no drive letter: the label is empty.
  EXPECT_EQ(VolumeLabel('\\'), "");
  // The .. is folded and the wildcard kept, without the folders having to exist.
  EXPECT_EQ(FullPathName("C:\\a\\..\\b\\*.mp3"), "C:\\b\\*.mp3");
  // Past MAX_PATH a name is still whole; only past the system's capacity is it cut.
  const std::string longName(400, 'x');
  std::string current = CurrentDirectory();
  if (current.back() != '\\') current += '\\';
  EXPECT_EQ(FullPathName(longName), current + longName);
  // Only names past kMaxPathLength are cut, to exactly that length.
  EXPECT_EQ(FullPathName(std::string(kMaxPathLength + 10, 'x')).size(), kMaxPathLength);
}

TEST(Win32Services, DatesBeforeTheSystemsCalendarStillFormat) {
  // The date-time value 0 is 1899-12-30; the system's date functions begin in 1601.
  const TLocalDateTime zero{1899, 12, 30, 13, 5, 9, 0};
  // The date format follows the user's locale, so only the day's digits are sought.
  EXPECT_NE(FormatShortDate(zero).find("30"), std::string::npos) << FormatShortDate(zero);
  const std::string time = FormatLongTime(zero);
  // Minute 5 and second 9 are expected zero-padded in the long time format.
  EXPECT_NE(time.find("05"), std::string::npos) << time;
  EXPECT_NE(time.find("09"), std::string::npos) << time;
}

}  // namespace
