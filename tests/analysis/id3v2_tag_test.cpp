// The ID3v2 reader on tags built byte by byte: every version, encoding and
// layout real writers use, and damaged tags.
#include "mpegaudio/analysis/id3v2_tag.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/mpeg_fixtures.h"

namespace {

using fixtures::Bytes;
using fixtures::CommentBody;
using fixtures::Id3v2Frame;
using fixtures::Id3v2Layout;
using fixtures::Id3v2Tag;
using fixtures::TextBody;
using fixtures::Utf16;
using std::string_literals::operator""s;

// The text-encoding bytes of an ID3v2 frame body: Latin-1, UTF-16 with byte-order mark, UTF-16
// big-endian, UTF-8.
constexpr std::uint8_t kLatin1 = 0, kUtf16 = 1, kUtf16Be = 2, kUtf8 = 3;

// A fresh TId3v2Fields per call, so values from an earlier case can never leak into the next; the
// reader's return value is ignored.
TId3v2Fields Read(const Bytes& bytes) {
  TId3v2Fields fields;
  ReadId3v2Tag(bytes, fields);
  return fields;
}

Id3v2Frame Text(std::string id, std::uint8_t encoding, std::string_view bytes) {
  return {std::move(id), TextBody(encoding, bytes)};
}

// The values a test expects; Present follows from them.
struct Expected {
  // These defaults are the values an absent field keeps: empty strings, genre 255, track -1.
  std::string title = "", artist = "", album = "", year = "", comment = "", genreName = "";
  int genre = 255;
  int track = -1;
};

void ExpectFields(const TId3v2Fields& fields, const Expected& e) {
  EXPECT_EQ(fields.Title, e.title);
  EXPECT_EQ(fields.Artist, e.artist);
  EXPECT_EQ(fields.Album, e.album);
  EXPECT_EQ(fields.Year, e.year);
  EXPECT_EQ(fields.Comment, e.comment);
  EXPECT_EQ(fields.GenreName, e.genreName);
  EXPECT_EQ(fields.Genre, e.genre);
  EXPECT_EQ(fields.Track, e.track);
  // Present is expected exactly when some value was read. The genre number is not counted; the
  // genre name stands for it.
  const bool any = !e.title.empty() || !e.artist.empty() || !e.album.empty() || !e.year.empty() ||
                   !e.comment.empty() || !e.genreName.empty() || e.track >= 0;
  EXPECT_EQ(fields.Present, any);
}

// A large frame before the values: a picture, a private frame.
Id3v2Frame Picture(std::size_t size) {
  // The picture frame's header part: Latin-1 encoding, the MIME type ending in a zero, picture
  // type 3, and an empty description.
  Bytes body = {0, 'i', 'm', 'a', 'g', 'e', '/', 'j', 'p', 'e', 'g', 0, 3, 0};
  // The filler varies by position, so the body also contains 0xFF and zero bytes the reader must
  // not trip over.
  for (std::size_t i = body.size(); i < size; ++i) body.push_back(static_cast<unsigned char>(i * 7));
  return {"APIC", body};
}

TEST(ReadId3v2Tag, EveryVersionGivesItsFrames) {
  struct Case {
    const char* what;
    Bytes tag;
    Expected expected;
  };
  // In the first case the recording time yields only its year, "7/12" yields track 7, and "Jazz"
  // maps to genre 8. In the second, the Latin-1 0xE8 becomes UTF-8 C3 A8.
  const Case cases[] = {
      {"2.4, UTF-8, recording time",
       Id3v2Tag({Text("TIT2", kUtf8, "Feeling Good"), Text("TPE1", kUtf8, "Nina Simone"),
                 Text("TALB", kUtf8, "Album"), Text("TDRC", kUtf8, "2013-05-01T10:00"),
                 {"COMM", CommentBody(kUtf8, "", "nice")}, Text("TCON", kUtf8, "Jazz"),
                 Text("TRCK", kUtf8, "7/12")}),
       {"Feeling Good", "Nina Simone", "Album", "2013", "nice", "Jazz", 8, 7}},
      {"2.3, Latin-1, year frame",
       Id3v2Tag({Text("TIT2", kLatin1, "Cr\xE8me"), Text("TPE1", kLatin1, "Caf\xE9"),
                 Text("TYER", kLatin1, "1999"), Text("TCON", kLatin1, "(17)"),
                 Text("TRCK", kLatin1, "03")},
                {.version = 3}),
       {"Cr\xC3\xA8me", "Caf\xC3\xA9", "", "1999", "", "Rock", 17, 3}},
      {"2.2, six-byte frame headers",
       Id3v2Tag({Text("TT2", kLatin1, "Song"), Text("TP1", kLatin1, "Band"),
                 Text("TAL", kLatin1, "Record"), Text("TYE", kLatin1, "1987"),
                 {"COM", CommentBody(kLatin1, "", "old")}, Text("TCO", kLatin1, "(8)"),
                 Text("TRK", kLatin1, "12")},
                {.version = 2}),
       {"Song", "Band", "Record", "1987", "old", "Jazz", 8, 12}},
      {"2.4 release time when there is no recording time; album artist",
       Id3v2Tag({Text("TDRL", kUtf8, "2001"), Text("TPE2", kUtf8, "Various")}),
       {.artist = "Various", .year = "2001"}},
      {"the artist before the album artist, whatever the order",
       Id3v2Tag({Text("TPE2", kUtf8, "Various"), Text("TPE1", kUtf8, "Solo")}),
       {.artist = "Solo"}},
      {"an empty artist frame leaves the album artist",
       Id3v2Tag({Text("TPE1", kUtf8, ""), Text("TPE2", kUtf8, "Various")}),
       {.artist = "Various"}},
      {"2.4: the first of several values",
       Id3v2Tag({Text("TPE1", kUtf8, "One\0Two"s), Text("TCON", kLatin1, "17\0" "24"s)}),
       {.artist = "One", .genreName = "Rock", .genre = 17}},
      {"the first comment without description, else the first",
       Id3v2Tag({{"COMM", CommentBody(kLatin1, "iTunNORM", "0000 1111")},
                 {"COMM", CommentBody(kLatin1, "", "")},
                 {"COMM", CommentBody(kLatin1, "", "plain")}}),
       {.comment = "plain"}},
      {"only described comments: the first",
       Id3v2Tag({{"COMM", CommentBody(kUtf16, Utf16(u"iTunNORM", false, true),
                                      Utf16(u"0000", false, true))},
                 {"COMM", CommentBody(kLatin1, "x", "second")}}),
       {.comment = "0000"}},
      {"pictures and unknown frames are passed over",
       Id3v2Tag({Picture(100000), Text("TXXX", kLatin1, "desc\0value"s),
                 Text("TIT2", kLatin1, "After")}),
       {.title = "After"}},
      {"compressed and encrypted frames are skipped",
       Id3v2Tag({{"TIT2", TextBody(kLatin1, "zipped"), 0x08 | 0x01},
                 {"TPE1", TextBody(kLatin1, "secret"), 0x04},
                 Text("TALB", kLatin1, "Open")}),
       {.album = "Open"}},
      {"2.3 compressed frame",
       Id3v2Tag({{"TIT2", TextBody(kLatin1, "zipped"), 0x80}, Text("TPE1", kLatin1, "Open")},
                {.version = 3}),
       {.artist = "Open"}},
      {"2.4 grouping byte and data length indicator before the text",
       Id3v2Tag({{"TIT2", Bytes{0x21, 0, 0, 0, 6, kLatin1, 'G', 'r', 'o', 'u', 'p'}, 0x40 | 0x01}}),
       {.title = "Group"}},
      {"2.3 grouping byte", Id3v2Tag({{"TIT2", Bytes{0x21, kLatin1, 'G'}, 0x20}}, {.version = 3}),
       {.title = "G"}},
      {"padding ends the frames", Id3v2Tag({Text("TIT2", kUtf8, "Padded")}, {.padding = 1000}),
       {.title = "Padded"}},
      {"a frame of size zero is passed over",
       Id3v2Tag({{"TIT2", {}}, Text("TIT2", kLatin1, "Second")}), {.title = "Second"}},
      {"a tag with no value Norvel reads",
       Id3v2Tag({Text("TSSE", kLatin1, "Lavf60.3.100")}, {.padding = 100}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectFields(Read(c.tag), c.expected);
  }
}

TEST(ReadId3v2Tag, EveryEncodingBecomesUtf8) {
  struct Case {
    const char* what;
    std::uint8_t encoding;
    std::string bytes;
    std::string utf8;
  };
  // The UTF-8 replacement character, expected wherever input bytes cannot be decoded.
  const std::string r = "\xEF\xBF\xBD";
  // Latin-1 is read as Windows-1252, so 0x80 becomes the euro sign. Encoding 7 yields an empty
  // string, and a trailing odd byte in UTF-16 or each bad UTF-8 sequence becomes one replacement
  // character.
  const Case cases[] = {
      {"Latin-1 read as Windows-1252", kLatin1, "\x80 caf\xE9", "\xE2\x82\xAC caf\xC3\xA9"},
      {"UTF-16, little-endian mark", kUtf16, Utf16(u"\u041A\u0438\u043D\u043E", false, true),
       "\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE"},
      {"UTF-16, big-endian mark", kUtf16, Utf16(u"\u65E5\u672C", true, true),
       "\xE6\x97\xA5\xE6\x9C\xAC"},
      {"UTF-16 pair of surrogates", kUtf16, Utf16(u"\U0001F3B5!", false, true),
       "\xF0\x9F\x8E\xB5!"},
      {"UTF-16BE without mark", kUtf16Be, Utf16(u"Be", true, false), "Be"},
      {"UTF-16BE with a mark anyway", kUtf16Be, Utf16(u"Be", true, true), "Be"},
      {"UTF-16 missing mark, Latin text little-endian", kUtf16, Utf16(u"Le", false, false), "Le"},
      {"UTF-16 missing mark, big-endian by its zero byte", kUtf16, Utf16(u"Bg", true, false),
       "Bg"},
      {"UTF-16 odd length", kUtf16, Utf16(u"Ab", false, true) + "c", "Ab" + r},
      {"UTF-16 terminated, then a second value", kUtf16,
       Utf16(u"One", false, true) + "\0\0"s + Utf16(u"Two", false, true), "One"},
      {"UTF-8 ill-formed", kUtf8, "a\xFF\xE6\x97z", "a" + r + r + "z"},
      {"UTF-8 with a byte-order mark", kUtf8, "\xEF\xBB\xBFTitle", "Title"},
      {"an encoding that does not exist", 7, "text", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Read(Id3v2Tag({Text("TIT2", c.encoding, c.bytes)})).Title, c.utf8);
    // The comment's description and text carry a mark each.
    if (c.encoding != 7) {
      // With UTF-16 the empty description still needs its own byte-order mark and terminator. The
      // other encodings end the empty description with the terminator alone.
      const Bytes comment = Id3v2Tag(
          {{"COMM", CommentBody(c.encoding, c.encoding == kUtf16 ? Utf16(u"", false, true) : "",
                                c.bytes)}});
      EXPECT_EQ(Read(comment).Comment, c.utf8);
    }
  }
}

TEST(ReadId3v2Tag, LongValuesAreCutAtACharacterBoundary) {
  // 200 two-byte letters: 400 bytes of UTF-8, cut to 254.
  std::u16string cyrillic(200, u'\u0416');
  // The title is 200 × U+0416 = 400 bytes of UTF-8. It is cut to 254 bytes, because 255 would
  // split a two-byte character; the all-ASCII artist keeps the full 255.
  const TId3v2Fields fields =
      Read(Id3v2Tag({Text("TIT2", kUtf16, Utf16(cyrillic, false, true)),
                     Text("TPE1", kUtf8, std::string(300, 'a'))}));
  EXPECT_EQ(fields.Title.size(), 254u);
  EXPECT_EQ(fields.Title.substr(0, 4), "\xD0\x96\xD0\x96");
  EXPECT_EQ(fields.Artist, std::string(255, 'a'));
}

TEST(ReadId3v2Tag, LayoutsOfTheTagItself) {
  // Values with 0xFF followed by 0xE0 and more: unsynchronisation inserts
  // zeros there, which the frame sizes of 2.3 do not count.
  const std::string ff = "\xFF\xE9 \xFF";
  const std::string ffUtf8 = "\xC3\xBF\xC3\xA9 \xC3\xBF";
  const std::vector<Id3v2Frame> frames = {Picture(3000), Text("TIT2", kLatin1, ff),
                                          Text("TPE1", kLatin1, "\xFF\xFF\xFF")};
  struct Case {
    const char* what;
    Id3v2Layout layout;
  };
  const Case cases[] = {
      {"2.4 plain", {}},
      {"2.3 unsynchronised tag", {.version = 3, .unsynchronised = true}},
      {"2.2 unsynchronised tag", {.version = 2, .unsynchronised = true}},
      {"2.4 unsynchronised frames", {.version = 4, .unsynchronised = true}},
      {"2.3 extended header", {.version = 3, .extendedHeader = true}},
      {"2.4 extended header", {.version = 4, .extendedHeader = true}},
      {"2.3 extended header and unsynchronisation",
       {.version = 3, .unsynchronised = true, .extendedHeader = true}},
      {"2.4 footer", {.padding = 0, .footer = true}},
      {"2.4 sizes written as plain integers", {.plainSizes = true}},
      {"2.4 plain sizes and padding", {.padding = 500, .plainSizes = true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Id3v2Frame> tagFrames = frames;
    // Version 2.2 uses three-letter frame ids, so the same bodies are renamed.
    if (c.layout.version == 2) {
      tagFrames = {{"PIC", frames[0].body}, {"TT2", frames[1].body}, {"TP1", frames[2].body}};
    }
    const Bytes tag = Id3v2Tag(tagFrames, c.layout);
    const TId3v2Fields fields = Read(tag);
    EXPECT_EQ(fields.Title, ffUtf8);
    EXPECT_EQ(fields.Artist, "\xC3\xBF\xC3\xBF\xC3\xBF");
    // Id3v2TagSize works from the header bytes alone and must give the whole length, including any
    // extended header, footer and padding.
    std::array<unsigned char, kId3v2HeaderSize> header{};
    std::copy_n(tag.begin(), header.size(), header.begin());
    EXPECT_EQ(Id3v2TagSize(header), static_cast<std::int64_t>(tag.size()));
  }
}

TEST(ReadId3v2Tag, ExtendedHeaderFlagWithoutExtendedHeader) {
  Bytes tag = Id3v2Tag({Text("TIT2", kLatin1, "Flagged")}, {.version = 3});
  // Byte 5 is the flags byte; setting 0x40 claims an extended header the tag does not contain, and
  // the title is still read.
  tag[5] |= 0x40;
  EXPECT_EQ(Read(tag).Title, "Flagged");
}

TEST(ReadId3v2Tag, DamagedTagsGiveWhatPrecedesTheDamage) {
  const Bytes good = Id3v2Tag({Text("TIT2", kLatin1, "Kept"), Text("TPE1", kLatin1, "Band")});
  // 10 + 10 + 5 = 25, where the TPE1 frame header begins; offsets 4 to 7 from there are its size.
  const std::size_t secondFrame = 10 + 10 + 5;  // header, TIT2 header, its body
  struct Case {
    const char* what;
    Bytes tag;
    Expected expected;
  };
  Bytes frameSizePastTag = good;
  frameSizePastTag[secondFrame + 7] = 0x7F;
  Bytes tagPastFile = good;
  tagPastFile[8] = 0x7F;  // declares about 2 MiB more than there is
  Bytes huge = good;
  huge[6] = huge[7] = huge[8] = huge[9] = 0x7F;  // 256 MiB
  Bytes brokenId = good;
  brokenId[secondFrame] = 'x';
  // 25 + 14 bytes keep TPE1's 10-byte header and 4 of its 5 body bytes, so the file ends inside
  // the frame.
  Bytes cutShort(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(secondFrame + 14));
  Bytes frameSizeOverflow = good;
  for (int i = 4; i < 8; ++i) frameSizeOverflow[secondFrame + static_cast<std::size_t>(i)] = 0xFF;
  Bytes extendedPastEnd = Id3v2Tag({Text("TIT2", kLatin1, "Lost")}, {.extendedHeader = true});
  extendedPastEnd[10] = 0x7F;
  Bytes compressed22 = Id3v2Tag({Text("TT2", kLatin1, "Zip")}, {.version = 2});
  // In a 2.2 header, flag 0x40 marks the whole tag compressed, and nothing is read.
  compressed22[5] = 0x40;
  Bytes version5 = good;
  version5[3] = 5;
  Bytes sizeTopBit = good;
  sizeTopBit[9] |= 0x80;
  // When the damage sits in the second frame, the first frame's value survives. When it sits in
  // the tag header or the version, nothing is read. A tag size past the end still yields the
  // frames that are there.
  const Case cases[] = {
      {"frame size past the tag", frameSizePastTag, {.title = "Kept"}},
      {"tag size past the file", tagPastFile, {.title = "Kept", .artist = "Band"}},
      {"tag declaring 256 MiB", huge, {.title = "Kept", .artist = "Band"}},
      {"frame id that is none", brokenId, {.title = "Kept"}},
      {"file ends inside a frame", cutShort, {.title = "Kept"}},
      {"frame size with top bits", frameSizeOverflow, {.title = "Kept"}},
      {"extended header past the end", extendedPastEnd, {}},
      {"compressed 2.2 tag", compressed22, {}},
      {"version 5", version5, {}},
      {"tag size with a top bit", sizeTopBit, {}},
      {"header alone", Bytes(good.begin(), good.begin() + 10), {}},
      {"less than a header", Bytes{'I', 'D', '3', 4}, {}},
      {"no tag", Bytes(100, 0xFF), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectFields(Read(c.tag), c.expected);
  }
}

TEST(ReadId3v2Tag, TrackAndYearTakeTheirLeadingNumbers) {
  struct Case {
    std::string id, text;
    int track;
    std::string year;
  };
  // Tracks must fall in 0 to 255, with surrounding spaces ignored and "7/12" read as 7. A year
  // needs four leading digits, so "99" and "c. 1920" give none.
  const Case cases[] = {
      {"TRCK", "7/12", 7, ""},       {"TRCK", "007", 7, ""},   {"TRCK", " 9 ", 9, ""},
      {"TRCK", "255", 255, ""},      {"TRCK", "256", -1, ""},  {"TRCK", "1000000000000", -1, ""},
      {"TRCK", "A side", -1, ""},    {"TRCK", "0", 0, ""},     {"TDRC", "2013", -1, "2013"},
      {"TDRC", "1999-12-31", -1, "1999"}, {"TDRC", "99", -1, ""}, {"TDRC", "c. 1920", -1, ""},
      {"TYER", "1984", -1, "1984"},  // a 2.3 frame in a 2.4 tag: writers mix them
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id + " " + c.text);
    const TId3v2Fields fields = Read(Id3v2Tag({Text(c.id, kLatin1, c.text)}));
    EXPECT_EQ(fields.Track, c.track);
    EXPECT_EQ(fields.Year, c.year);
  }
}

TEST(ReadGenre, NumbersReferencesAndNames) {
  struct Case {
    std::string text;
    std::string name;
    int number;
  };
  // A known number in 0 to 255 gives its name, "Unknown" beyond the list, and an out-of-range one
  // like (300) stays as plain text with 255. A name is matched regardless of case but kept as
  // written. Text after a reference replaces the reference's name, the first of several references
  // wins, and "((" escapes a literal parenthesis.
  const Case cases[] = {
      {"(17)", "Rock", 17},
      {"17", "Rock", 17},
      {"(17)Rock", "Rock", 17},
      {"(4)Eurodisco", "Eurodisco", 4},  // a refinement names the genre closer
      {"(51)(39)", "Techno-Industrial", 51},
      {"(RX)", "Remix", 255},
      {"(CR)", "Cover", 255},
      {"(RX)Club Mix", "Club Mix", 255},
      {"RX", "Remix", 255},
      {"Rock", "Rock", 17},
      {"hip-hop", "hip-hop", 7},
      {"Shoegaze", "Shoegaze", 255},
      {"((Parens)", "(Parens)", 255},
      {"(200)", "Unknown", 200},
      {"(300)", "(300)", 255},
      {"(17", "(17", 255},
      {"", "", 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TId3v2Fields fields;
    ReadGenre(c.text, fields);
    EXPECT_EQ(fields.GenreName, c.name);
    EXPECT_EQ(fields.Genre, c.number);
  }
}

}  // namespace
