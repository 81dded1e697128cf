// Tag texts are 8-bit (an ANSI code page by convention, sometimes UTF-8)
// while Norvel keeps every text in UTF-8, as POSIX file names are by
// convention. Windows names are UTF-16; only the platform layer sees that.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// A code page that bytes which are not UTF-8 are read in.
struct TCodePage {
  // Bytes of the character that `lead` begins: 2 for a lead byte of a
  // double-byte code page, else 1.
  std::function<std::size_t(unsigned char lead)> CharacterLength;
  // Appends the UTF-8 form of `run`, a run of whole characters.
  std::function<void(std::string_view run, std::string& out)> AppendUtf8;
};

// Valid UTF-8 sequences pass unchanged; each maximal run of other bytes is
// read in `fallback` as a whole, so that both bytes of a double-byte
// character are read together even where the second one is ASCII.
std::string RepairUtf8(std::string_view text, const TCodePage& fallback);

// As above with Windows-1252 (its five undefined codes as U+FFFD).
std::string RepairUtf8(std::string_view text);

// Length of the multi-byte UTF-8 sequence that starts at text[i] (2 to 4);
// 0 where none does: an ASCII byte, a stray or missing continuation byte, an
// overlong form, a surrogate or a code past U+10FFFF.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i);

// Tag texts into UTF-8. What a conversion cannot read becomes U+FFFD.
// Every byte is a Windows-1252 character (ISO-8859-1 tag text is read so,
// as browsers read it).
std::string Windows1252ToUtf8(std::string_view text);
// UTF-16 code units as bytes of either byte order; unpaired surrogates and
// an odd last byte become U+FFFD.
std::string Utf16BytesToUtf8(std::string_view bytes, bool bigEndian);
// Well-formed sequences pass; each ill-formed one becomes one U+FFFD.
std::string ReplaceIllFormedUtf8(std::string_view text);

// A new file name as the file system of this build wants it: UTF-8, with
// bytes that are not UTF-8 read in the code page of this build's tags
// (Windows-1252 on POSIX, the system's ANSI code page on Windows).
std::string ToFileSystemName(std::string_view text);

// The number of bytes at the end of `text` that begin a UTF-8 sequence
// whose remaining bytes have not come yet (0 to 3).
std::size_t IncompleteUtf8Tail(std::string_view text);

// UTF-8 and UTF-16 for the Windows edge. A Windows name may hold a lone
// surrogate; it travels in UTF-8's three-byte form (as WTF-8 does), so that
// every name the system gives out opens again. Other bytes that are not
// UTF-8 become U+FFFD.
template <typename Unit>
std::basic_string<Unit> Utf8ToUtf16(std::string_view text);
template <typename Unit>
std::string Utf16ToUtf8(std::basic_string_view<Unit> text);

}  // namespace platform
