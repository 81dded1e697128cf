// Tag text conversions into UTF-8, ill-formed input included.
#include "platform/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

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
    EXPECT_EQ(platform::Utf16ToUtf8(c.bytes, c.bigEndian), c.utf8);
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
