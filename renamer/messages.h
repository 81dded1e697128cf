// The program's fixed texts: banner and help.
#pragma once

#include <string>
#include <string_view>

#include "platform/path_text.h"

// Three lines, each ended by `lineEnd`.
std::string BannerText(std::string_view lineEnd);

// The help block, each line ended by `lineEnd`. POSIX builds show '-'
// switches and the lower-case program name.
std::string HelpText(platform::PathStyle style, std::string_view lineEnd);

// One line with the program's and the library's versions.
std::string VersionText(std::string_view lineEnd);
