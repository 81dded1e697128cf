// Tag texts are 8-bit (Windows-1252 by convention, sometimes UTF-8) while
// file names on POSIX systems are UTF-8 by convention.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Valid UTF-8 sequences pass unchanged; every other byte is read as
// Windows-1252 and written as UTF-8 (its five undefined codes as U+FFFD).
std::string RepairUtf8(std::string_view text);

// Tag texts into UTF-8. What a conversion cannot read becomes U+FFFD.
// Every byte is a Windows-1252 character (ISO-8859-1 tag text is read so,
// as browsers read it).
std::string Windows1252ToUtf8(std::string_view text);
// UTF-16 code units of either byte order; unpaired surrogates and an odd
// last byte become U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian);
// Well-formed sequences pass; each ill-formed one becomes one U+FFFD.
std::string ReplaceIllFormedUtf8(std::string_view text);

// A new file name as the file system of this build wants it.
std::string ToFileSystemName(std::string_view text);

}  // namespace platform
