// Text conversions into UTF-8 and the Windows edge, ill-formed input included.
#include "platform/text_encoding.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using namespace platform;

std::string Hex(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    char byte[4];
    std::snprintf(byte, sizeof(byte), "%02X ", static_cast<unsigned char>(c));
    text += byte;
  }
  return text;
}

struct RepairCase {
  const char* what;
  std::string text, expected;
};

TEST(RepairUtf8, KeepsValidUtf8AndReadsOtherBytesAsWindows1252) {
  const RepairCase kCases[] = {
      {"ASCII", "Band - Song", "Band - Song"},
      {"two-byte sequence", "caf\xC3\xA9", "caf\xC3\xA9"},
      {"three-byte sequence", "\xE6\x97\xA5", "\xE6\x97\xA5"},
      {"four-byte sequence", "\xF0\x9F\x8E\xB5", "\xF0\x9F\x8E\xB5"},
      {"Latin-1 letter", "caf\xE9", "caf\xC3\xA9"},
      {"Windows-1252 only", "\x80\x99", "\xE2\x82\xAC\xE2\x84\xA2"},
      {"undefined in Windows-1252", "\x81", "\xEF\xBF\xBD"},
      {"overlong slash", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
      {"surrogate", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", "\xC3\xB4\xEF\xBF\xBD\xE2\x82\xAC\xE2\x82\xAC"},
      {"cut-off sequence at the end", "a\xE6\x97", "a\xC3\xA6\xE2\x80\x94"},
      {"mixed", "\xE9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
  };
  for (const RepairCase& c : kCases) {
    EXPECT_EQ(Hex(RepairUtf8(c.text)), Hex(c.expected)) << c.what;
  }
}

// A double-byte code page in the shape of Shift-JIS: lead bytes 0x81..0x9F
// and 0xE0..0xFC, trail bytes that may be ASCII. It shows each run it gets.
const TCodePage kDoubleByte{
    [](unsigned char lead) -> std::size_t {
      return (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC) ? 2 : 1;
    },
    [](std::string_view run, std::string& out) { out += "<" + Hex(run) + ">"; }};

TEST(RepairUtf8, HandsWholeRunsOfWholeCharactersToTheCodePage) {
  const RepairCase kCases[] = {
      {"a run of two characters", "a\x93\xFA\x8C\xEA" "b", "a<93 FA 8C EA >b"},
      {"ASCII trail byte stays with its lead", "\x93\xFA\x96\x7B!", "<93 FA 96 7B >!"},
      {"UTF-8 between runs", "\x93\xFA\xC3\xA9\x96\x7B", "<93 FA >\xC3\xA9<96 7B >"},
      {"single-byte character in a run", "\xA0\x96\x7B", "<A0 96 7B >"},
      {"lead byte at the end", "x\x93", "x<93 >"},
      {"nothing to convert", "\xE6\x97\xA5", "\xE6\x97\xA5"},
  };
  for (const RepairCase& c : kCases) {
    EXPECT_EQ(RepairUtf8(c.text, kDoubleByte), c.expected) << c.what;
  }
}

TEST(IncompleteUtf8Tail, CountsOnlyASequenceStillWaitingForBytes) {
  struct Case {
    std::string text;
    std::size_t tail;
  };
  const Case kCases[] = {
      {"", 0},
      {"abc", 0},
      {"a\xC3", 1},
      {"a\xC3\xA9", 0},
      {"\xE6\x97", 2},
      {"\xE6\x97\xA5", 0},
      {"\xF0\x9F\x8E", 3},
      {"\xF0\x9F\x8E\xB5", 0},
      {"\xED\xA0", 2},  // a lone surrogate's form
      {"\x97\xA5", 0},  // continuation bytes without a lead
      {"\xFF", 0},      // never begins a sequence
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(IncompleteUtf8Tail(c.text), c.tail) << Hex(c.text);
  }
}

TEST(Utf16, ConvertsBothWaysAndKeepsLoneSurrogates) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  const Case kCases[] = {
      {"", u""},
      {"a.mp3", u"a.mp3"},
      {"caf\xC3\xA9", u"caf\u00E9"},
      {"\xE6\x97\xA5\xE6\x9C\xAC", u"\u65E5\u672C"},
      {"\xF0\x9F\x8E\xB5", u"\U0001F3B5"},  // a surrogate pair
      {"\xED\xA0\xBC.mp3", std::u16string{0xD83C} + u".mp3"},
      {"a\xED\xBE\xB5", std::u16string{u'a', 0xDFB5}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(Hex(c.utf8));
    EXPECT_EQ(Utf8ToUtf16<char16_t>(c.utf8), c.utf16);
    EXPECT_EQ(Utf16ToUtf8<char16_t>(c.utf16), c.utf8);
  }
  // Bytes that are no UTF-8 at all have no UTF-16 form.
  EXPECT_EQ(Utf8ToUtf16<char16_t>("a\xE9z"), u"a\uFFFDz");
  EXPECT_EQ(Utf8ToUtf16<char16_t>("\xE6\x97"), u"\uFFFD\uFFFD");
  EXPECT_EQ(Utf8ToUtf16<char16_t>("\xC0\xAF"), u"\uFFFD\uFFFD");
}

// Tag text conversions.
using std::string_literals::operator""s;

struct Case {
  std::string input;
  std::string utf8;
};

void ExpectConversions(std::string (*convert)(std::string_view), std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.input));
    EXPECT_EQ(convert(c.input), c.utf8);
  }
}

constexpr const char* kReplacement = "\xEF\xBF\xBD";

TEST(TextEncoding, Windows1252ReadsEveryByteAsACharacter) {
  ExpectConversions(platform::Windows1252ToUtf8, {
      {"plain", "plain"},
      {"caf\xE9", "caf\xC3\xA9"},
      {"\x80 \x9F \xA0 \xFF", "\xE2\x82\xAC \xC5\xB8 \xC2\xA0 \xC3\xBF"},
      {"\x81", kReplacement},  // no character there in the code page
      {"a\0b"s, "a\0b"s},
      // Already UTF-8 bytes are read as two characters: the encoding byte
      // said Latin-1.
      {"\xC3\xA9", "\xC3\x83\xC2\xA9"},
  });
}

TEST(TextEncoding, IllFormedUtf8BecomesOneReplacementPerBrokenSequence) {
  const std::string r = kReplacement;
  ExpectConversions(platform::ReplaceIllFormedUtf8, {
      {"\xD0\x9A\xE6\x97\xA5\xF0\x9F\x8E\xB5", "\xD0\x9A\xE6\x97\xA5\xF0\x9F\x8E\xB5"},
      {"a\xFFz", "a" + r + "z"},
      {"\xC0\xAF", r + r},                          // overlong: no valid lead
      {"\xE6\x97", r},                               // cut short at the end
      {"\xE6\x97z", r + "z"},                        // cut short before a letter
      {"\xED\xA0\x80", r + r + r},                   // a surrogate
      {"\xF4\x90\x80\x80", r + r + r + r},           // past U+10FFFF
      {"\xF0\x9F\x8Ez\x80", r + "z" + r},
  });
}

TEST(TextEncoding, Utf16InEitherByteOrder) {
  struct Utf16Case {
    std::string bytes;
    bool bigEndian;
    std::string utf8;
  };
  const std::string r = kReplacement;
  const Utf16Case cases[] = {
      {"A\0\xE9\0"s, false, "A\xC3\xA9"},
      {"\0A\0\xE9"s, true, "A\xC3\xA9"},
      {"\x1A\x04\xE5\x65"s, false, "\xD0\x9A\xE6\x97\xA5"},   // Cyrillic, CJK
      {"\x3C\xD8\xB5\xDF"s, false, "\xF0\x9F\x8E\xB5"},       // a surrogate pair
      {"\xD8\x3C\xDF\xB5"s, true, "\xF0\x9F\x8E\xB5"},
      {"\x3C\xD8" "A\0"s, false, r + "A"},                     // high surrogate alone
      {"\xB5\xDF" "A\0"s, false, r + "A"},                     // low surrogate alone
      {"\x3C\xD8"s, false, r},                                 // high surrogate at the end
      {"A\0B"s, false, "A" + r},                               // odd length
      {"", false, ""},
  };
  for (const Utf16Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(platform::Utf16BytesToUtf8(c.bytes, c.bigEndian), c.utf8);
  }
}

TEST(TextEncoding, RepairKeepsValidUtf8AndReadsOtherBytesAsWindows1252) {
  ExpectConversions(platform::RepairUtf8, {
      {"Cr\xC3\xA8me", "Cr\xC3\xA8me"},
      {"Cr\xE8me \x80", "Cr\xC3\xA8me \xE2\x82\xAC"},
      {"\xF0\x9F\x8E\xB5\xF0\x9F", "\xF0\x9F\x8E\xB5\xC3\xB0\xC5\xB8"},
  });
}

}  // namespace
