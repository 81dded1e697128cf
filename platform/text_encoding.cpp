#include "platform/text_encoding.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace platform {
namespace {

// Windows-1252 0x80..0x9F; 0xFFFD where the code page defines nothing.
constexpr std::array<char32_t, 32> kWindows1252High = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

constexpr char32_t kReplacement = 0xFFFD;

// How a UTF-8 sequence starting at text[i] reads: the length its lead byte
// asks for (0 for a byte that leads nothing) and how many of its bytes are
// well formed. Overlong forms, surrogates and codes past U+10FFFF are not.
struct TUtf8Prefix {
  std::size_t Wanted = 0;
  std::size_t Valid = 0;
};

TUtf8Prefix ReadUtf8Prefix(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
  const std::uint8_t lead = byte(i);
  TUtf8Prefix prefix;
  std::uint8_t low = 0x80, high = 0xBF;  // bounds of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    prefix.Wanted = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    prefix.Wanted = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    prefix.Wanted = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return prefix;
  }
  prefix.Valid = 1;
  while (prefix.Valid < prefix.Wanted && i + prefix.Valid < text.size()) {
    const std::uint8_t next = byte(i + prefix.Valid);
    if (next < low || next > high) break;
    ++prefix.Valid;
    low = 0x80;
    high = 0xBF;
  }
  return prefix;
}

// Length of the valid UTF-8 sequence starting at text[i], 0 when there is
// none.
std::size_t ValidSequenceLength(std::string_view text, std::size_t i) {
  const TUtf8Prefix prefix = ReadUtf8Prefix(text, i);
  return prefix.Wanted != 0 && prefix.Valid == prefix.Wanted ? prefix.Wanted : 0;
}

char32_t Windows1252Code(std::uint8_t byte) {
  return byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : char32_t{byte};
}

}  // namespace

std::string RepairUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<std::uint8_t>(text[i]);
    if (lead < 0x80) {
      out += text[i++];
      continue;
    }
    if (const std::size_t length = ValidSequenceLength(text, i)) {
      out.append(text, i, length);
      i += length;
      continue;
    }
    AppendUtf8(out, Windows1252Code(lead));
    ++i;
  }
  return out;
}

std::string ToFileSystemName(std::string_view text) {
#ifdef _WIN32
  // The ANSI file functions convert from the code page themselves.
  return std::string(text);
#else
  return RepairUtf8(text);
#endif
}

std::string Windows1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) AppendUtf8(out, Windows1252Code(static_cast<std::uint8_t>(c)));
  return out;
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  const auto unit = [&](std::size_t at) {
    const auto first = static_cast<std::uint8_t>(bytes[at]);
    const auto second = static_cast<std::uint8_t>(bytes[at + 1]);
    return static_cast<char32_t>(bigEndian ? (first << 8 | second) : (second << 8 | first));
  };
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    const char32_t code = unit(i);
    if (code >= 0xD800 && code <= 0xDBFF && i + 3 < bytes.size()) {
      const char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        AppendUtf8(out, 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    AppendUtf8(out, code >= 0xD800 && code <= 0xDFFF ? kReplacement : code);
  }
  if (i < bytes.size()) AppendUtf8(out, kReplacement);  // an odd byte left over
  return out;
}

std::string ReplaceIllFormedUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<std::uint8_t>(text[i]) < 0x80) {
      out += text[i++];
      continue;
    }
    const TUtf8Prefix prefix = ReadUtf8Prefix(text, i);
    if (prefix.Wanted != 0 && prefix.Valid == prefix.Wanted) {
      out.append(text, i, prefix.Wanted);
      i += prefix.Wanted;
    } else {
      // One replacement for the longest start of a sequence that could
      // still have become valid, as decoders commonly do.
      AppendUtf8(out, kReplacement);
      i += std::max<std::size_t>(prefix.Valid, 1);
    }
  }
  return out;
}

}  // namespace platform
