// Arbitrary bytes as an ID3v2 tag: no crash, no hang, no read outside the
// bytes, and every value short, well-formed UTF-8.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "mpegaudio/analysis/id3v2_tag.h"
#include "platform/text_encoding.h"

namespace {

void CheckValue(const std::string& value) {
  if (value.size() > kId3v2ValueLimit) __builtin_trap();
  if (platform::ReplaceIllFormedUtf8(value) != value) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Most inputs get a valid header in front, so that the fuzzer spends its
  // time on frames; the first byte picks the version and flags.
  std::basic_string<unsigned char> bytes;
  if (size > 0 && data[0] != 'I') {
    const auto version = static_cast<unsigned char>(2 + data[0] % 3);
    const auto flags = static_cast<unsigned char>(data[0] & 0xF0);
    const std::size_t body = size - 1;
    bytes = {'I', 'D', '3', version, 0, flags,
             static_cast<unsigned char>((body >> 21) & 0x7F), static_cast<unsigned char>((body >> 14) & 0x7F),
             static_cast<unsigned char>((body >> 7) & 0x7F), static_cast<unsigned char>(body & 0x7F)};
    bytes.append(data + 1, size - 1);
  } else {
    bytes.assign(data, size);
  }
  TId3v2Fields fields;
  ReadId3v2Tag(std::span<const unsigned char>(bytes.data(), bytes.size()), fields);
  for (const std::string* value : {&fields.Title, &fields.Artist, &fields.Album, &fields.Year,
                                   &fields.Comment, &fields.GenreName}) {
    CheckValue(*value);
  }
  if (fields.Year.size() != 0 && fields.Year.size() != 4) __builtin_trap();
  if (fields.Track > 255) __builtin_trap();
  return 0;
}
