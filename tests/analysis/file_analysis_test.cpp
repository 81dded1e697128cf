/*
 * Checks how TMPEGAudio analyses files built from fixture bytes and written into a temporary
 * directory: where it finds the first frame header, what it decodes from the header and any Xing
 * block, which tag it takes, and what it leaves behind when the search fails. Each test writes a
 * file, runs Analyse through the fixture and then reads HeaderPos, Info and the tag getters. One
 * TMPEGAudio serves every call in a test, so settings such as ScanLimit and ReadId3v2 carry over
 * from one call to the next. The two free functions XingDuration and AttemptAgain are checked on
 * their own, without a file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

#include "mpegaudio/analysis/file_analysis.h"
#include "mpegaudio/analysis/mpeg_audio.h"
#include "mpegaudio/analysis/xing_header.h"
#include "tests/support/mpeg_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

using fixtures::Titled;

using fixtures::Bytes;
using fixtures::HeaderFields;
using fixtures::Mode;
using fixtures::Version;

Bytes Zeros(std::size_t count) { return Bytes(count, 0); }

// Appends the parts in the order given, so the leading data, then the frames, then the tag land at
// known offsets that the tests compare HeaderPos against.
Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) fixtures::Append(out, part);
  return out;
}

// Every test gets its own TempDir and TMPEGAudio. Within a test the same object is analysed again
// and again, so each call must reset whatever an earlier call found.
class FileAnalysis : public testing::Test {
 protected:
  std::string Write(const std::string& name, const Bytes& bytes) {
    const std::string path = (dir_.path() / name).string();
    fixtures::WriteFile(path, bytes);
    return path;
  }
  // Turns AutoLoad off before the name is set on every call, then returns Analyse's status. In
  // these tests 0 means a stream was found or the file was too short to search, -1 means no
  // confirmed header or a missing file, and a positive value means the open failed.
  std::int32_t Analyse(const std::string& path) {
    audio_.AutoLoad = false;
    audio_.SetFileName(path);
    return audio_.Analyse();
  }
  // Always writes to song.mp3, so each call replaces the file the previous call wrote.
  std::int32_t AnalyseBytes(const Bytes& bytes) { return Analyse(Write("song.mp3", bytes)); }

  fixtures::TempDir dir_;
  TMPEGAudio audio_;
};

TEST_F(FileAnalysis, TaggedFileGivesStreamTagAndFileFacts) {
  fixtures::Tag tag = Titled("Title", "Artist");
  tag.album = "Album";
  tag.year = "2001";
  tag.comment = "c";
  tag.track = 3;
  tag.genre = 17;
  const Bytes bytes = fixtures::TaggedFile(tag);
  const std::string path = Write("song.mp3", bytes);
  EXPECT_EQ(Analyse(path), 0);
  EXPECT_EQ(audio_.HeaderPos, 0);
  EXPECT_TRUE(audio_.IsValid());
  EXPECT_TRUE(audio_.HasTag());
  const TAudioInfo& info = audio_.Info;
  EXPECT_EQ(info.Version, 1);
  EXPECT_EQ(info.Layer, 3);
  EXPECT_EQ(info.BitRate, 128);
  EXPECT_EQ(info.SampleRate, 44100);
  // For MPEG 1 Layer III the frame length is 144 × bit rate ÷ sample rate: 144 × 128000 ÷ 44100 =
  // 417.96, truncated to 417.
  EXPECT_EQ(info.FrameLength, 417);
  EXPECT_EQ(info.FileSize, static_cast<std::int64_t>(bytes.size()));
  EXPECT_EQ(info.Duration, 0);  // 3464 bytes at 128 kbit/s
  EXPECT_NE(info.FileDate, 0);
  // The stored name is the absolute, normalised path, not the relative string that was passed in.
  EXPECT_EQ(audio_.GetFileName(), std::filesystem::absolute(path).lexically_normal().string());
  EXPECT_EQ(audio_.GetTitle(), "Title");
  EXPECT_EQ(audio_.GetArtist(), "Artist");
  EXPECT_EQ(info.Album.Str(), "Album");
  EXPECT_EQ(info.Year.Str(), "2001");
  EXPECT_EQ(info.Comment.Str(), "c");
  EXPECT_EQ(info.Track, 3);
  EXPECT_EQ(info.Genre, 17);
}

TEST_F(FileAnalysis, FindsTheStreamBehindLeadingData) {
  struct Case {
    const char* what;
    Bytes lead;
  };
  // The lead is 64 KiB of ID3v2 data. The patterns below are written into it so that the search
  // has to reject them before it reaches the stream.
  Bytes falseHeaders = fixtures::Id3v2(64 * 1024);
  // Syncs that fail: a valid word with nothing one frame later, and bare 0xFF
  // runs, some of them across the first block boundaries.
  for (std::size_t at : {100u, 4093u, 4095u, 12286u, 40000u, 65530u}) {
    // Writes the four bytes of the word most significant first: 0xFF, 0xFB, 0x90, 0x64. At 65530
    // the last byte lands at 65533, still inside the 65536-byte lead.
    for (int i = 0; i < 4; ++i) falseHeaders[at + i] = static_cast<unsigned char>(0xFFFB9064u >> (24 - 8 * i));
  }
  // A lone 0xFF every 997 bytes, from 5000 up to just under 60000.
  for (std::size_t at = 5000; at < 60000; at += 997) falseHeaders[at] = 0xFF;
  const Case kCases[] = {
      {"zeros", Zeros(1000)},
      {"ID3v2 block", fixtures::Id3v2(64 * 1024)},
      {"ID3v2 with false syncs", falseHeaders},
      {"0xFF run", Bytes(777, 0xFF)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Each lead is followed by six default frames and an ID3v1 tag, so the stream must begin
    // exactly where the lead ends.
    const Bytes bytes = Concat({c.lead, fixtures::Frames({}, 6), fixtures::Id3v1(Titled("T"))});
    EXPECT_EQ(AnalyseBytes(bytes), 0);
    EXPECT_EQ(audio_.HeaderPos, static_cast<std::int64_t>(c.lead.size()));
    EXPECT_TRUE(audio_.HasTag());
    EXPECT_EQ(audio_.Info.BitRate, 128);
  }
}

// The tag is read only with ReadId3v2, and reading it changes nothing the
// search finds, whatever the tag declares.
TEST_F(FileAnalysis, Id3v2TagIsReadOnlyWhenAskedAndNeverMovesTheSearch) {
  using fixtures::Id3v2Frame;
  using fixtures::TextBody;
  // A picture past the largest block, full of sync patterns without a
  // stream behind them.
  Bytes picture(600 * 1024, 0x11);
  // A sync word every 1500 bytes through the 600 KiB picture. None of them has a valid frame one
  // frame length later.
  for (std::size_t at = 0; at + 4 < picture.size(); at += 1500) {
    for (int i = 0; i < 4; ++i) picture[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(0xFFFB9064u >> (24 - 8 * i));
  }
  const Id3v2Frame title{"TIT2", TextBody(3, "Feeling Good (Remastered 2013 Single Version)")};
  const Id3v2Frame artist{"TPE1", TextBody(0, "Nina Simone")};
  Bytes declaresTooMuch = fixtures::Id3v2Tag({title, artist});
  // Bytes 6 to 9 hold the tag size. Setting each to 0x7F makes the largest size the format can
  // express.
  declaresTooMuch[6] = declaresTooMuch[7] = declaresTooMuch[8] = declaresTooMuch[9] = 0x7F;
  Bytes frameTooLong = fixtures::Id3v2Tag({title, {"TPE1", Bytes(20, 'x')}});
  // Tag header (10), TIT2 frame header (10) and the TIT2 body reach the TPE1 frame header; +6 is a
  // byte of its size field. Setting it to 0x7F makes TPE1 claim far more than the file holds, so
  // no artist is read.
  frameTooLong[10 + 10 + title.body.size() + 6] = 0x7F;
  struct Case {
    const char* what;
    Bytes tag;
    const char* artist;  // the title is always read
  };
  const Case cases[] = {
      {"2.3 tag with padding",
       fixtures::Id3v2Tag({title, artist}, {.version = 3, .padding = 2000}), "Nina Simone"},
      {"picture before the artist",
       fixtures::Id3v2Tag({title, {"APIC", picture}, artist}), "Nina Simone"},
      {"tag declaring 256 MiB", declaresTooMuch, "Nina Simone"},
      {"frame size past the file", frameTooLong, ""},
  };
  // Each case is analysed twice on the same file, first without and then with the ID3v2 reader.
  // The search results of the second run must match those of the first.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path =
        Write("song.mp3", Concat({c.tag, fixtures::Frames({}, 6), fixtures::Id3v1(Titled("Short", "V1"))}));
    audio_.ReadId3v2 = false;
    const std::int32_t status = Analyse(path);
    const TAudioInfo without = audio_.Info;
    const std::int64_t headerPos = audio_.HeaderPos;
    EXPECT_FALSE(without.Id3v2.Present);
    EXPECT_EQ(audio_.GetTitle(), "Short");

    audio_.ReadId3v2 = true;
    EXPECT_EQ(Analyse(path), status);
    EXPECT_EQ(audio_.HeaderPos, headerPos);
    EXPECT_EQ(audio_.Info.FrameLength, without.FrameLength);
    EXPECT_EQ(audio_.Info.BitRate, without.BitRate);
    EXPECT_EQ(audio_.Info.Title.Str(), without.Title.Str());
    EXPECT_EQ(audio_.GetTitle(), "Feeling Good (Remastered 2013 Single Version)");
    // When the ID3v2 tag gives no artist, the ID3v1 artist "V1" is reported instead.
    EXPECT_EQ(audio_.GetArtist(), *c.artist ? c.artist : "V1");
  }
  audio_.ReadId3v2 = false;
}

// The search resumes one byte after a header that finds no successor, so a
// stream starting inside the rejected word is still found.
TEST_F(FileAnalysis, FalseSyncOverlappingTheRealStreamIsPassedByOneByte) {
  Bytes bytes = {0xFF, 0xFB, 0x90};  // with the next 0xFF: a valid word, no successor
  fixtures::Append(bytes, fixtures::Frames({}, 5));
  fixtures::Append(bytes, fixtures::Id3v1(Titled("Real")));
  EXPECT_EQ(AnalyseBytes(bytes), 0);
  // The false word starts at 0 and overlaps the real one. Resuming one byte on lands on the real
  // header at 3; resuming four bytes on would skip it.
  EXPECT_EQ(audio_.HeaderPos, 3);
  EXPECT_EQ(audio_.Info.Mode, 1);
  EXPECT_EQ(audio_.GetTitle(), "Real");
}

// A single frame with zeros on both sides has no successor to confirm it. The search fails, and
// only the file facts survive: 1000 + 417 + 1000 = 2417 bytes.
TEST_F(FileAnalysis, NoConfirmableHeaderRestoresTheFileFacts) {
  const Bytes bytes = Concat({Zeros(1000), fixtures::Frames({}, 1), Zeros(1000)});
  EXPECT_EQ(AnalyseBytes(bytes), -1);
  const TAudioInfo& info = audio_.Info;
  // FileSize + 1 is the position reported when no header was accepted.
  EXPECT_EQ(audio_.HeaderPos, info.FileSize + 1);
  EXPECT_EQ(info.FileSize, 2417);
  EXPECT_NE(info.FileDate, 0);
  EXPECT_NE(info.FileAttr, 0);
  EXPECT_FALSE(audio_.GetFileName().empty());
  EXPECT_TRUE(info.VolumeLabel.empty());
  EXPECT_EQ(info.Title.Str(), "[notag]");
  EXPECT_EQ(info.TagId.Str(), "BAD");
  EXPECT_EQ(info.Version, 0);
  EXPECT_FALSE(audio_.IsValid());
}

TEST_F(FileAnalysis, HeaderWhoseFrameOverrunsTheFileIsRejected) {
  // Room of 0 or less: rejected, and the search goes on four bytes later,
  // where a low-rate stream begins.
  const Bytes tooLong = Concat({Zeros(50), fixtures::Frames({}, 1)});
  EXPECT_EQ(AnalyseBytes(Concat({tooLong})), -1);
  EXPECT_EQ(audio_.HeaderPos, audio_.Info.FileSize + 1);

  // 144 × 320000 ÷ 44100 = 1044 bytes, but the whole file is only 50 + 4 + 4 × 104 = 470. The
  // search therefore passes the big word and starts at 54, right after it.
  const HeaderFields big{.bitRate = 320};  // 1044 bytes, more than the file holds
  Bytes bytes = Zeros(50);
  fixtures::AppendWord(bytes, fixtures::HeaderWord(big));
  // 144 × 32000 ÷ 44100 = 104.49, so each frame is 104 bytes.
  fixtures::Append(bytes, fixtures::Frames({.bitRate = 32}, 4));  // 104 bytes each
  EXPECT_EQ(AnalyseBytes(bytes), 0);
  EXPECT_EQ(audio_.HeaderPos, 54);
  EXPECT_EQ(audio_.Info.BitRate, 32);

  // A frame ending two bytes before the end: the confirming read fails and
  // the decoded values stay.
  EXPECT_EQ(AnalyseBytes(Concat({fixtures::Frames({}, 1), Zeros(2)})), -1);
  // Although the status is -1, the header decoded at 0 still counts as valid; only the tag is not
  // read.
  EXPECT_TRUE(audio_.IsValid());
  EXPECT_EQ(audio_.HeaderPos, 0);
  EXPECT_EQ(audio_.Info.Title.Str(), "[notag]");
}

TEST_F(FileAnalysis, TinyAndBoundarySizedFiles) {
  // Files of 0, 1 or 5 bytes return 0 with nothing filled in, not even size or date. A 6-byte file
  // is searched and fails, with HeaderPos 7 = FileSize + 1.
  for (std::size_t size : {0u, 1u, 5u}) {
    SCOPED_TRACE(size);
    EXPECT_EQ(AnalyseBytes(Bytes(size, 0xFF)), 0);
    EXPECT_FALSE(audio_.IsValid());
    EXPECT_FALSE(audio_.HasTag());
    EXPECT_EQ(audio_.Info.Title.Str(), "[notag]");
    EXPECT_EQ(audio_.Info.FileSize, 0);
    EXPECT_EQ(audio_.Info.FileDate, 0);
  }
  EXPECT_EQ(AnalyseBytes(Zeros(6)), -1);
  EXPECT_EQ(audio_.HeaderPos, 7);

  // Four 32-byte Layer I frames make exactly 128 bytes: there is no room
  // for a tag beside the stream, so none is looked for.
  const HeaderFields layer1{.layer = 1, .bitRate = 32, .sampleRate = 48000};
  const Bytes exact = fixtures::Frames(layer1, 4);
  ASSERT_EQ(exact.size(), 128u);
  EXPECT_EQ(AnalyseBytes(exact), 0);
  EXPECT_TRUE(audio_.IsValid());
  EXPECT_EQ(audio_.Info.Title.Str(), "[notag]");

  // "tag" is not "TAG": the title becomes the name part.
  Bytes lower = Concat({fixtures::Frames({}, 3), fixtures::Id3v1(Titled("x"))});
  // The last 128 bytes are the ID3v1 tag; changing its first byte breaks the "TAG" match.
  lower[lower.size() - 128] = 't';
  EXPECT_EQ(Analyse(Write("a name longer than thirty characters.mp3", lower)), 0);
  EXPECT_FALSE(audio_.HasTag());
  // Without a tag, Info.Title takes the file name without its extension, cut to 30 characters;
  // GetTitle still reports "Unknown Title".
  EXPECT_EQ(audio_.Info.Title.Str(), "a name longer than thirty char");
  EXPECT_EQ(audio_.GetTitle(), "Unknown Title");
}

TEST_F(FileAnalysis, MissingFileNamesItselfInTheTitle) {
  struct Case {
    std::string name, title;
  };
  // "[not found: " is 12 characters, so only 18 of the name fit in 30. "twenty-characters." is
  // exactly those 18.
  const Case kCases[] = {
      {"gone.mp3", "[not found: gone.mp3]"},
      {"twenty-characters.ab", "[not found: twenty-characters."},
  };
  for (const Case& c : kCases) {
    const std::string path = (dir_.path() / c.name).string();
    EXPECT_EQ(Analyse(path), -1);
    EXPECT_EQ(audio_.Info.Title.Str(), c.title);
    EXPECT_EQ(audio_.GetFileName(), path);
    EXPECT_FALSE(audio_.IsValid());
    EXPECT_EQ(audio_.Info.TagId.Str(), "BAD");
  }
  // A directory is not a file to analyse; the open reports why.
  EXPECT_GT(Analyse(dir_.path().string()), 0);
  EXPECT_EQ(audio_.Info.Title.Str(), "[notag]");
}

// The stream starts at 5000. A limit of 5003 finds it and 5002 does not, so the limit has to reach
// past the start of the header word.
TEST_F(FileAnalysis, ScanLimitStopsTheSearch) {
  const Bytes bytes = Concat({Zeros(5000), fixtures::Frames({}, 4)});
  audio_.ScanLimit = 1000;
  EXPECT_EQ(AnalyseBytes(bytes), -1);
  EXPECT_EQ(audio_.HeaderPos, audio_.Info.FileSize + 1);
  // The word is decoded at the first position past the limit.
  audio_.ScanLimit = 5003;
  EXPECT_EQ(AnalyseBytes(bytes), 0);
  EXPECT_EQ(audio_.HeaderPos, 5000);
  audio_.ScanLimit = 5002;
  EXPECT_EQ(AnalyseBytes(bytes), -1);
  audio_.ScanLimit = -1;  // no limit
  EXPECT_EQ(AnalyseBytes(bytes), 0);
  EXPECT_EQ(audio_.HeaderPos, 5000);
}

TEST_F(FileAnalysis, XingHeaderGivesVariableRateAndDuration) {
  struct Case {
    const char* what;
    HeaderFields header;
    std::uint32_t frames;
    int duration;
  };
  const Case kCases[] = {
      {"MPEG 1 Layer III stereo", {}, 5000, 131},
      {"MPEG 1 Layer III mono", {.mode = Mode::Mono}, 5000, 131},
      // 576 samples per frame: 5000 frames at 22050 Hz are 130.6 s, not 261.
      {"MPEG 2 Layer III", {.version = Version::Mpeg2, .bitRate = 64, .sampleRate = 22050}, 5000,
       131},
      {"MPEG 2 Layer III mono",
       {.version = Version::Mpeg2, .bitRate = 64, .sampleRate = 22050, .mode = Mode::Mono},
       5000, 131},
      {"MPEG 2.5 Layer III", {.version = Version::Mpeg25, .bitRate = 64, .sampleRate = 11025},
       1000, 52},
      {"MPEG 1 Layer II", {.layer = 2, .bitRate = 128, .sampleRate = 48000}, 1000, 24},
      {"Layer I", {.layer = 1, .bitRate = 128, .sampleRate = 32000}, 1000, 12},
      // Exact halves round to the even neighbour: 4.5 and 13.5 seconds.
      {"half down", {.sampleRate = 32000}, 125, 4},
      {"half up", {.sampleRate = 32000}, 375, 14},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const Bytes bytes = Concat({fixtures::XingFrame(c.header, 0xF, c.frames),
                                fixtures::Frames(c.header, 3), fixtures::Id3v1(Titled("V"))});
    EXPECT_EQ(AnalyseBytes(bytes), 0);
    EXPECT_EQ(audio_.Info.BitRate, -1);
    EXPECT_EQ(audio_.Info.Duration, c.duration);
    // With a Xing frame count, the frame length becomes the file size divided by that count, not
    // the length computed from the header.
    EXPECT_EQ(std::size_t{audio_.Info.FrameLength}, bytes.size() / c.frames);
    EXPECT_TRUE(audio_.IsValid());
    EXPECT_TRUE(audio_.HasTag());
  }
}

TEST_F(FileAnalysis, XingHeaderWithoutFrameCountKeepsTheTag) {
  // These are flag sets without a usable frame count; 0x1 comes with a count of 0. The rate is
  // still marked variable (-1), but the duration stays 0, the header's frame length is kept, and
  // the ID3v1 tag is still read.
  for (std::uint32_t flags : {0x0u, 0x6u, 0x1u}) {
    SCOPED_TRACE(flags);
    const Bytes bytes = Concat({fixtures::XingFrame({}, flags, 0), fixtures::Frames({}, 3),
                                fixtures::Id3v1(Titled("Tagged"))});
    EXPECT_EQ(AnalyseBytes(bytes), 0);
    EXPECT_EQ(audio_.Info.BitRate, -1);
    EXPECT_EQ(audio_.Info.Duration, 0);
    EXPECT_EQ(audio_.Info.FrameLength, 417);
    EXPECT_TRUE(audio_.IsValid());
    EXPECT_EQ(audio_.GetTitle(), "Tagged");
  }
}

TEST_F(FileAnalysis, XingIdMustBeExactAndInsideTheFile) {
  Bytes info = Concat({fixtures::XingFrame({}, 1, 100), fixtures::Frames({}, 3)});
  // Bytes 36 to 39 are where XingFrame places the id in these frames.
  info[36] = 'I';  // the constant-rate "Info" variant is no Xing header
  info[37] = 'n';
  info[38] = 'f';
  info[39] = 'o';
  EXPECT_EQ(AnalyseBytes(info), 0);
  EXPECT_EQ(audio_.Info.BitRate, 128);

  // Short frames: the Xing block lies past the end of a two-frame file.
  Bytes cut = fixtures::Frames({.layer = 1, .bitRate = 32, .sampleRate = 48000}, 2);
  ASSERT_EQ(cut.size(), 64u);
  // The second 32-byte frame holds the id, but the block it introduces would run past byte 64. The
  // rate is still marked variable and the analysis returns -1.
  for (int i = 0; i < 4; ++i) cut[36 + i] = static_cast<unsigned char>("Xing"[i]);
  EXPECT_EQ(AnalyseBytes(cut), -1);
  EXPECT_EQ(audio_.Info.BitRate, -1);
}

TEST(XingDuration, RoundsTheExactQuotientHalfToEven) {
  struct Case {
    std::int64_t frames;
    std::int32_t samples, rate;
    std::int64_t seconds;
  };
  // The cases show the rules: 1 × 576 ÷ 1152 = 0.5 rounds to 0 and 1.5 rounds to 2; zero frames
  // and a zero rate both give 0. With 0x7FFFFFFF frames, × 1152 exceeds 32 bits and ÷ 8000 gives
  // 309237645.17, so the product must be formed in 64 bits.
  constexpr Case kCases[] = {
      {5000, 1152, 44100, 131}, {125, 1152, 32000, 4}, {375, 1152, 32000, 14},
      {1, 576, 1152, 0},        {3, 576, 1152, 2},     {0, 1152, 44100, 0},
      {10, 1152, 0, 0},         {0x7FFFFFFF, 1152, 8000, 309237645},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(XingDuration(c.frames, c.samples, c.rate), c.seconds) << c.frames;
  }
}

// Only 4 among the codes tried allows a repeat. With the hook the count of repeats is not limited
// (1000 still passes); without it, repeats stop at kMaxUnhookedRepeats. 0, -1 and 5 never repeat,
// even with the hook.
TEST(AttemptAgain, OpenFailureFourRepeatsBoundedWithoutHook) {
  EXPECT_TRUE(AttemptAgain(4, false, 0));
  EXPECT_TRUE(AttemptAgain(4, false, kMaxUnhookedRepeats - 1));
  EXPECT_FALSE(AttemptAgain(4, false, kMaxUnhookedRepeats));
  EXPECT_TRUE(AttemptAgain(4, true, 1000));
  EXPECT_FALSE(AttemptAgain(0, true, 0));
  EXPECT_FALSE(AttemptAgain(-1, false, 0));
  EXPECT_FALSE(AttemptAgain(5, true, 0));
}

// Sizes and positions past 2 GiB: a sparse file with the stream beyond.
TEST_F(FileAnalysis, FilesOfTwoGibibytesAndMoreAreSearchedWhole) {
  const std::string path = Write("big.mp3", {});
  // 2^31 + 5 = 2147483653, past what a signed 32-bit offset can hold.
  const std::int64_t streamAt = (std::int64_t{1} << 31) + 5;
  {
    // The file is extended to the stream's offset first, then the frames and tag are appended at
    // the end with "ab".
    std::filesystem::resize_file(path, static_cast<std::uintmax_t>(streamAt));
    std::FILE* file = std::fopen(path.c_str(), "ab");
    ASSERT_NE(file, nullptr);
    const Bytes tail = Concat({fixtures::Frames({}, 3), fixtures::Id3v1(Titled("Far"))});
    ASSERT_EQ(std::fwrite(tail.data(), 1, tail.size(), file), tail.size());
    std::fclose(file);
  }
  EXPECT_EQ(Analyse(path), 0);
  EXPECT_EQ(audio_.HeaderPos, streamAt);
  EXPECT_EQ(audio_.Info.FileSize, streamAt + 3 * 417 + 128);
  // The size is 2147485032 bytes; × 8 ÷ 128000 = 134217 seconds, which the duration keeps modulo
  // 65536, so 3145.
  EXPECT_EQ(audio_.Info.Duration, ((streamAt + 3 * 417 + 128) * 8 / 128000) % 65536);
  EXPECT_EQ(audio_.GetTitle(), "Far");
}

}  // namespace
