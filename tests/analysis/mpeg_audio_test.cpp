/*
 * Tests TMPEGAudio and IsValidInfo from the outside: the new and reset states, the tag getters'
 * fallback rules, ID3v2-over-ID3v1 precedence, the validity conditions, SetFileName with and
 * without AutoLoad, the OnLoadError loop inside Analyse, date conversion, name queries and
 * MacroResult. Most tests fill a TAudioInfo record in memory and read it back through the getters.
 * The SetFileName and hook tests first write real files into a temporary directory. The hook tests
 * share the globals gRedirectTo and gHookCalls, and each block zeroes the counter before it
 * installs its hook.
 */
#include "mpegaudio/analysis/mpeg_audio.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "mpegaudio/analysis/id3v1_tag.h"
#include "platform/platform.h"
#include "tests/support/mpeg_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

using fixtures::Titled;


// Builds a record that passes IsValidInfo, with each field set here being one condition that the
// IsValidInfo test spoils on its own; FileSize 6 is the smallest size shown to pass, since the
// case with 5 fails.
TAudioInfo ValidRecord() {
  TAudioInfo info;
  info.FileSize = 6;
  info.Version = 1;
  info.Layer = 3;
  info.FileDate = 1;
  info.BitRate = 128;
  info.SampleRate = 44100;
  return info;
}

// A new object differs from a reset one: Genre is 0 and TagId is empty here, where Reset gives 255
// and "BAD". The getters still return the default artist and title because HasTag is false.
TEST(TMPEGAudio, NewObjectIsEmptyWithDefaults) {
  TMPEGAudio audio;
  EXPECT_FALSE(audio.HasTag());
  EXPECT_FALSE(audio.IsValid());
  EXPECT_EQ(audio.GetArtist(), "Unknown Artist");
  EXPECT_EQ(audio.GetTitle(), "Unknown Title");
  EXPECT_EQ(audio.Info.Genre, 0);
  EXPECT_TRUE(audio.Info.TagId.empty());
  EXPECT_TRUE(audio.AutoLoad);
  EXPECT_EQ(audio.ScanLimit, 0);
  EXPECT_EQ(audio.HeaderPos, 0);
  EXPECT_EQ(audio.OnLoadError, nullptr);
  EXPECT_TRUE(audio.MacroResult.empty());
}

// Reset puts the no-tag texts into the record and clears FileName and the numeric fields, but
// leaves HeaderPos untouched (77 survives); genre 255 maps to the name "Unknown".
TEST(TMPEGAudio, ResetGivesTheNoTagValues) {
  TMPEGAudio audio;
  audio.Info = ValidRecord();
  audio.Info.FileName = "/x/y.mp3";
  audio.HeaderPos = 77;
  audio.Reset();
  EXPECT_EQ(audio.Info.TagId.Str(), "BAD");
  EXPECT_EQ(audio.Info.Title.Str(), "[notag]");
  EXPECT_EQ(audio.Info.Artist.Str(), "[notag]");
  EXPECT_EQ(audio.Info.Album.Str(), "[notag]");
  EXPECT_EQ(audio.Info.Comment.Str(), "[notag]");
  EXPECT_EQ(audio.Info.Year.Str(), "    ");
  EXPECT_EQ(audio.Info.Genre, 255);
  EXPECT_EQ(audio.Info.FileSize, 0);
  EXPECT_EQ(audio.Info.BitRate, 0);
  EXPECT_TRUE(audio.Info.FileName.empty());
  EXPECT_EQ(audio.HeaderPos, 77);
  EXPECT_FALSE(audio.HasTag());
  EXPECT_FALSE(audio.IsValid());
  EXPECT_EQ(audio.GetGenreName(), "Unknown");
}

// The defaults replace artist and title only while HasTag is false, and setting a default to an
// empty string makes the getter return the record's own field instead. With a tag present, an
// empty artist comes back empty and does not fall back.
TEST(TMPEGAudio, ArtistAndTitleFallBackToDefaultsOnlyWithoutTag) {
  TMPEGAudio audio;
  audio.Reset();
  audio.Info.Title = "song.mp3";
  EXPECT_EQ(audio.GetTitle(), "Unknown Title");
  audio.DefaultTitle = "";
  EXPECT_EQ(audio.GetTitle(), "song.mp3");
  audio.DefaultArtist = "";
  EXPECT_EQ(audio.GetArtist(), "[notag]");

  audio.DefaultArtist = "Unknown Artist";
  audio.Info.TagId = "TAG";
  audio.Info.Artist = "";
  EXPECT_EQ(audio.GetArtist(), "");
  audio.Info.TagId = "TAGX";  // cut to "TAG"
  EXPECT_TRUE(audio.HasTag());
  // "TA" is shorter than the three-letter marker, so the record no longer counts as tagged.
  audio.Info.TagId = "TA";
  EXPECT_FALSE(audio.HasTag());
}

// Each getter takes the ID3v2 value where that field is set and otherwise the ID3v1 field. An
// ID3v2 title alone makes HasTag true. With no ID3v1 block, a missing ID3v2 artist gives
// DefaultArtist rather than "[notag]". When ID3v2 supplies a genre name, GetGenre reports 255 even
// though the ID3v1 genre is 8.
TEST(TMPEGAudio, Id3v2ValuesComeFirstFieldByField) {
  // Each row: the ID3v2 values present or not, an ID3v1 block or not.
  struct Case {
    const char* what;
    bool v1;
    bool v2Title, v2Artist, v2Numbers;
    std::string title, artist, album, year, comment, genreName;
    int genre, track;
    bool hasTag;
  };
  const Case cases[] = {
      {"both tags, ID3v2 complete", true, true, true, true,
       "Long Title", "Artist 2", "Album 2", "2013", "Comment 2", "Remix", 255, 12, true},
      {"both tags, ID3v2 without artist and numbers", true, true, false, false,
       "Long Title", "Band", "Album 2", "2013", "Comment 2", "Jazz", 8, 3, true},
      {"ID3v2 alone, without artist: the value without a tag", false, true, false, false,
       "Long Title", "Unknown Artist", "Album 2", "2013", "Comment 2", "Unknown", 255, 0, true},
      {"ID3v1 alone", true, false, false, false,
       "Song", "Band", "Album", "1999", "Comment", "Jazz", 8, 3, true},
      {"neither", false, false, false, false,
       "Unknown Title", "Unknown Artist", "[notag]", "    ", "[notag]", "Unknown", 255, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TMPEGAudio audio;
    audio.Reset();
    if (c.v1) {
      // ReadTag fills Info from a 128-byte ID3v1 block built by the fixture, with track 3 and
      // genre 8 (Jazz), which are the values the ID3v1-only rows expect.
      ReadTag(std::span<const unsigned char, kTagSize>(
                  fixtures::Id3v1({"Song", "Band", "Album", "1999", "Comment", 3, 8}).data(), kTagSize),
              audio.Info);
    }
    TId3v2Fields& v2 = audio.Info.Id3v2;
    if (c.v2Title) {
      v2.Present = true;
      v2.Title = "Long Title";
      v2.Album = "Album 2";
      v2.Year = "2013";
      v2.Comment = "Comment 2";
    }
    if (c.v2Artist) v2.Artist = "Artist 2";
    if (c.v2Numbers) {
      v2.GenreName = "Remix";
      v2.Track = 12;
    }
    EXPECT_EQ(audio.HasTag(), c.hasTag);
    EXPECT_EQ(audio.GetTitle(), c.title);
    EXPECT_EQ(audio.GetArtist(), c.artist);
    EXPECT_EQ(audio.GetAlbum(), c.album);
    EXPECT_EQ(audio.GetYear(), c.year);
    EXPECT_EQ(audio.GetComment(), c.comment);
    EXPECT_EQ(audio.GetGenreName(), c.genreName);
    EXPECT_EQ(audio.GetGenre(), c.genre);
    EXPECT_EQ(audio.GetTrack(), c.track);
  }
}

// Reset also clears the ID3v2 values, so a leftover Present flag or track no longer affects HasTag
// or the getters.
TEST(TMPEGAudio, ResetClearsTheId3v2Values) {
  TMPEGAudio audio;
  audio.Info.Id3v2.Present = true;
  audio.Info.Id3v2.Title = "Old";
  audio.Info.Id3v2.Track = 4;
  audio.Reset();
  EXPECT_FALSE(audio.HasTag());
  EXPECT_EQ(audio.GetTitle(), "Unknown Title");
  EXPECT_EQ(audio.GetTrack(), 0);
}

// A bit rate of -1, which the BitRate value text shows as "VBR", passes the check. Each case below
// spoils one field of the valid record, and any single spoiled field must make the record fail.
TEST(IsValidInfo, NeedsEveryCondition) {
  EXPECT_TRUE(IsValidInfo(ValidRecord()));
  TAudioInfo vbr = ValidRecord();
  vbr.BitRate = -1;
  EXPECT_TRUE(IsValidInfo(vbr));
  struct Case {
    const char* what;
    void (*spoil)(TAudioInfo&);
  };
  const Case kCases[] = {
      {"size 5", [](TAudioInfo& i) { i.FileSize = 5; }},
      {"no version", [](TAudioInfo& i) { i.Version = 0; }},
      {"no layer", [](TAudioInfo& i) { i.Layer = 0; }},
      {"no date", [](TAudioInfo& i) { i.FileDate = 0; }},
      {"no bit rate", [](TAudioInfo& i) { i.BitRate = 0; }},
      {"bit rate -2", [](TAudioInfo& i) { i.BitRate = -2; }},
      {"no sample rate", [](TAudioInfo& i) { i.SampleRate = 0; }},
  };
  for (const Case& c : kCases) {
    TAudioInfo info = ValidRecord();
    c.spoil(info);
    EXPECT_FALSE(IsValidInfo(info)) << c.what;
  }
}

// With AutoLoad on, SetFileName analyses the file at once. With it off, only the name is stored,
// cut to platform::kMaxPathLength characters, and the earlier analysis results, tag included, stay
// in place.
TEST(TMPEGAudio, SetFileNameKeepsTheCapacityAndAnalysesOnlyWithAutoLoad) {
  fixtures::TempDir dir;
  const std::string path = (dir.path() / "song.mp3").string();
  fixtures::WriteFile(path, fixtures::TaggedFile(Titled("Song", "Band")));

  TMPEGAudio audio;
  audio.SetFileName(path);
  ASSERT_TRUE(audio.HasTag());
  ASSERT_TRUE(audio.IsValid());

  audio.AutoLoad = false;
  const std::string longName(platform::kMaxPathLength + 45, 'n');
  audio.SetFileName(longName);
  EXPECT_EQ(audio.GetFileName(), longName.substr(0, platform::kMaxPathLength));
  EXPECT_TRUE(audio.HasTag());
  EXPECT_TRUE(audio.IsValid());
  EXPECT_EQ(audio.GetArtist(), "Band");
}

// The hooks are plain function pointers and cannot capture, so they count their calls and read the
// redirect target through these globals.
std::string gRedirectTo;
int gHookCalls = 0;

// Answers 4 on the first call and 0 afterwards. One retry is therefore made, and the second
// failure is then accepted as status 0.
std::uint16_t RetryOnceThenAccept(TAudioInfo&) { return ++gHookCalls == 1 ? 4 : 0; }
std::uint16_t AnswerSeven(TAudioInfo&) {
  ++gHookCalls;
  return 7;
}
// Rewrites FileName in the record it is given and asks for a retry. The counter makes any further
// call answer 0.
std::uint16_t RedirectOnce(TAudioInfo& info) {
  if (++gHookCalls > 1) return 0;
  info.FileName = gRedirectTo;
  return 4;
}

// Any answer other than 4 becomes Analyse's result, for example 7 below. An answer of 4 makes
// Analyse try again with whatever FileName the record then holds.
TEST(TMPEGAudio, HookAnswersReplaceTheStatusAndFourAttemptsAgain) {
  fixtures::TempDir dir;
  const std::string missing = (dir.path() / "missing.mp3").string();
  TMPEGAudio audio;
  audio.AutoLoad = false;

  gHookCalls = 0;
  audio.OnLoadError = RetryOnceThenAccept;
  audio.SetFileName(missing);
  EXPECT_EQ(audio.Analyse(), 0);
  EXPECT_EQ(gHookCalls, 2);

  gHookCalls = 0;
  audio.OnLoadError = AnswerSeven;
  audio.SetFileName(missing);
  EXPECT_EQ(audio.Analyse(), 7);
  EXPECT_EQ(gHookCalls, 1);

  // The second attempt opens the name the hook left, without a reset.
  gRedirectTo = (dir.path() / "real.mp3").string();
  fixtures::WriteFile(gRedirectTo, fixtures::TaggedFile(Titled("Found")));
  gHookCalls = 0;
  audio.OnLoadError = RedirectOnce;
  audio.SetFileName(missing);
  EXPECT_EQ(audio.Analyse(), 0);
  EXPECT_EQ(gHookCalls, 1);
  EXPECT_EQ(audio.Info.Title.Str(), "Found");
  EXPECT_EQ(audio.GetFileName(), gRedirectTo);

  // A hook is not called after a successful attempt.
  gHookCalls = 0;
  audio.OnLoadError = AnswerSeven;
  audio.SetFileName(gRedirectTo);
  EXPECT_EQ(audio.Analyse(), 0);
  EXPECT_EQ(gHookCalls, 0);
}

// GetFileDateTime turns a packed DOS date into a count of days since 1899-12-30, with the time of
// day as the fraction. 1980-01-01 gives 29221, and 2000-02-29 at noon gives 36585.5. The values 0
// and -1 give 0, as does any date or time that does not exist.
TEST(TMPEGAudio, FileDateTimeCountsDaysSince1899) {
  struct Case {
    std::int32_t fileDate;
    double days;
  };
  const Case kCases[] = {
      {0, 0},
      {-1, 0},
      {fixtures::PackDos(1980, 1, 1, 0, 0, 0), 29221},
      {fixtures::PackDos(1999, 12, 31, 23, 59, 58), 36525 + (23 * 3600 + 59 * 60 + 58) / 86400.0},
      {fixtures::PackDos(2000, 2, 29, 12, 0, 0), 36585.5},
      {fixtures::PackDos(2001, 2, 29, 12, 0, 0), 0},  // no leap day
      {fixtures::PackDos(2001, 4, 31, 0, 0, 0), 0},
      {fixtures::PackDos(2001, 13, 1, 0, 0, 0), 0},
      {fixtures::PackDos(2001, 0, 1, 0, 0, 0), 0},
      {fixtures::PackDos(2001, 1, 0, 0, 0, 0), 0},
      {fixtures::PackDos(2001, 1, 1, 24, 0, 0), 0},
      {fixtures::PackDos(2001, 1, 1, 0, 60, 0), 0},
      {fixtures::PackDos(2001, 1, 1, 0, 0, 60), 0},
  };
  for (const Case& c : kCases) {
    // The packed value is printed in hex so that a failure shows its bit fields.
    SCOPED_TRACE(testing::Message() << std::hex << c.fileDate);
    TMPEGAudio audio;
    audio.Info.FileDate = c.fileDate;
    EXPECT_DOUBLE_EQ(audio.GetFileDateTime(), c.days);
  }
}

// Genre names end at 125, so 126 maps to "Unknown". Each flag text takes its first argument when
// the flag is 1 and its second when it is 0.
TEST(TMPEGAudio, NameQueriesReadTheRecord) {
  TMPEGAudio audio;
  audio.Info.Genre = 125;
  EXPECT_EQ(audio.GetGenreName(), "Dance Hall");
  audio.Info.Genre = 126;
  EXPECT_EQ(audio.GetGenreName(), "Unknown");
  audio.Info.Mode = 3;
  audio.Info.Layer = 2;
  EXPECT_EQ(audio.GetModeName(), "Single-Channel");
  EXPECT_EQ(audio.GetLayerName(), "II");
  audio.Info.ErrorProtection = 1;
  EXPECT_EQ(audio.GetErrorProtectionText("*", " "), "*");
  EXPECT_EQ(audio.GetCopyrightText("Yes", "No"), "No");
  audio.Info.Original = 1;
  EXPECT_EQ(audio.GetOriginalText("Yes", "No"), "Yes");
}

// The expected value comes from the same platform call, so the test holds whether or not the
// system provides short names. On failure the getter returns a fixed error text and never an empty
// string.
TEST(TMPEGAudio, ShortFileNameIsTheShortFormOrTheErrorText) {
  TMPEGAudio audio;
  audio.Info.FileName = "/no/such/dir/file.mp3";
  std::string expected;
  if (!platform::ShortPathName(audio.Info.FileName.View(), expected)) {
    expected = "Error converting long filename to short.";
  }
  EXPECT_EQ(audio.GetShortFileName(), expected);
  EXPECT_FALSE(audio.GetShortFileName().empty());
}

// Assigning MacroText does not refresh MacroResult by itself. Reset expands the text, and an empty
// MacroText gives an empty result. Text without items expands to itself unchanged.
TEST(TMPEGAudio, MacroResultIsRefreshedByResetAndCompletedScansOnly) {
  TMPEGAudio audio;
  audio.Reset();
  EXPECT_TRUE(audio.MacroResult.empty());
  audio.MacroText = "plain text";
  EXPECT_TRUE(audio.MacroResult.empty());
  audio.Reset();
  EXPECT_EQ(audio.MacroResult, audio.ExpandMacro("plain text"));
  EXPECT_EQ(audio.ExpandMacro("no items here"), "no items here");
  audio.MacroText.clear();
  audio.Reset();
  EXPECT_TRUE(audio.MacroResult.empty());
}

}  // namespace
