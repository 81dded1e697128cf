#include "platform/text_encoding.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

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

std::uint8_t Byte(std::string_view text, std::size_t i) {
  return static_cast<std::uint8_t>(text[i]);
}

bool IsContinuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

// Length of the sequence that `lead` begins, and the bounds of its second
// byte that rule out overlong forms and codes past U+10FFFF; 0 for a byte
// that begins none. Surrogates are ruled out unless `surrogates` allows them.
struct TSequenceForm {
  std::size_t Length = 0;
  std::uint8_t Low = 0x80, High = 0xBF;
};
TSequenceForm SequenceForm(std::uint8_t lead, bool surrogates) {
  if (lead < 0x80) return {1};
  if (lead >= 0xC2 && lead <= 0xDF) return {2};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  if (lead == 0xED && !surrogates) return {3, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {3};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {4};
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  return {};
}

// Length of the valid sequence starting at text[i] (1 for ASCII), 0 when
// there is none.
std::size_t ValidSequenceLength(std::string_view text, std::size_t i, bool surrogates = false) {
  const TSequenceForm form = SequenceForm(Byte(text, i), surrogates);
  if (form.Length == 0 || i + form.Length > text.size()) return 0;
  if (form.Length == 1) return 1;
  if (Byte(text, i + 1) < form.Low || Byte(text, i + 1) > form.High) return 0;
  for (std::size_t k = 2; k < form.Length; ++k) {
    if (!IsContinuation(Byte(text, i + k))) return 0;
  }
  return form.Length;
}

char32_t DecodeSequence(std::string_view text, std::size_t i, std::size_t length) {
  constexpr std::uint8_t kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t code = Byte(text, i) & kLeadBits[length];
  for (std::size_t k = 1; k < length; ++k) code = (code << 6) | (Byte(text, i + k) & 0x3F);
  return code;
}

void AppendWindows1252(std::string_view run, std::string& out) {
  for (const char c : run) {
    const auto byte = static_cast<std::uint8_t>(c);
    AppendUtf8(out, byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : char32_t{byte});
  }
}

// How many bytes from text[i] on could still begin a valid sequence: the
// whole sequence when it is valid, else the longest start of one (at least
// 1), which a decoder replaces by one U+FFFD.
std::size_t ValidPrefixLength(std::string_view text, std::size_t i) {
  const TSequenceForm form = SequenceForm(Byte(text, i), false);
  if (form.Length <= 1) return 1;
  std::size_t valid = 1;
  std::uint8_t low = form.Low, high = form.High;
  while (valid < form.Length && i + valid < text.size()) {
    const std::uint8_t next = Byte(text, i + valid);
    if (next < low || next > high) break;
    ++valid;
    low = 0x80;
    high = 0xBF;
  }
  return valid;
}

// Copies the valid UTF-8 sequences of `text` and hands each place where
// none begins to `repair`, which appends what stands for the bytes there and
// answers how many it took (at least one).
template <typename Repair>
std::string KeepValidUtf8(std::string_view text, Repair repair) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (const std::size_t length = ValidSequenceLength(text, i)) {
      out.append(text, i, length);
      i += length;
    } else {
      i += repair(i, out);
    }
  }
  return out;
}

}  // namespace

std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
  const std::size_t length = ValidSequenceLength(text, i);
  return length > 1 ? length : 0;
}

std::string RepairUtf8(std::string_view text, const TCodePage& fallback) {
  return KeepValidUtf8(text, [&](std::size_t i, std::string& out) {
    std::size_t end = i;
    do {
      end += std::max<std::size_t>(1, fallback.CharacterLength(Byte(text, end)));
    } while (end < text.size() && ValidSequenceLength(text, end) == 0);
    end = std::min(end, text.size());
    fallback.AppendUtf8(text.substr(i, end - i), out);
    return end - i;
  });
}

std::string RepairUtf8(std::string_view text) {
  static const TCodePage kWindows1252{[](unsigned char) -> std::size_t { return 1; },
                                      AppendWindows1252};
  return RepairUtf8(text, kWindows1252);
}

std::size_t IncompleteUtf8Tail(std::string_view text) {
  // A lead byte at most three bytes from the end, followed only by
  // continuation bytes, and fewer of them than it announces.
  for (std::size_t back = 1; back <= std::min<std::size_t>(3, text.size()); ++back) {
    const std::uint8_t byte = Byte(text, text.size() - back);
    if (IsContinuation(byte)) continue;
    const std::size_t length = SequenceForm(byte, true).Length;
    return length > back ? back : 0;
  }
  return 0;
}

template <typename Unit>
std::basic_string<Unit> Utf8ToUtf16(std::string_view text) {
  std::basic_string<Unit> wide;
  wide.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = ValidSequenceLength(text, i, true);
    const char32_t code = length == 0 ? kReplacement : DecodeSequence(text, i, length);
    i += length == 0 ? 1 : length;
    if (code < 0x10000) {
      wide += static_cast<Unit>(code);
    } else {
      wide += static_cast<Unit>(0xD800 + ((code - 0x10000) >> 10));
      wide += static_cast<Unit>(0xDC00 + ((code - 0x10000) & 0x3FF));
    }
  }
  return wide;
}

template <typename Unit>
std::string Utf16ToUtf8(std::basic_string_view<Unit> text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto unit = static_cast<char32_t>(text[i] & 0xFFFF);
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    if (high && i + 1 < text.size()) {
      const auto next = static_cast<char32_t>(text[i + 1] & 0xFFFF);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
        ++i;
        continue;
      }
    }
    // A lone surrogate keeps its own code in the three-byte form.
    AppendUtf8(out, unit);
  }
  return out;
}

std::string Windows1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendWindows1252(text, out);
  return out;
}

std::string Utf16BytesToUtf8(std::string_view bytes, bool bigEndian) {
  const auto unit = [&](std::size_t at) {
    const std::uint8_t first = Byte(bytes, at);
    const std::uint8_t second = Byte(bytes, at + 1);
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
  return KeepValidUtf8(text, [&](std::size_t i, std::string& out) {
    AppendUtf8(out, kReplacement);
    return ValidPrefixLength(text, i);
  });
}

template std::u16string Utf8ToUtf16<char16_t>(std::string_view);
template std::wstring Utf8ToUtf16<wchar_t>(std::string_view);
template std::string Utf16ToUtf8<char16_t>(std::u16string_view);
template std::string Utf16ToUtf8<wchar_t>(std::wstring_view);

}  // namespace platform
