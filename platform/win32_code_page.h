// Windows only: the system's own code pages, for text that is not UTF-8.
#pragma once

#include "platform/text_encoding.h"

namespace platform {

// Code page `codePage` as the system converts it; 0 is the ANSI code page,
// the one that tag texts were read in before names were Unicode.
TCodePage SystemCodePage(unsigned codePage);

}  // namespace platform
