// Test paths are written with '/'; a Windows build splits paths at '\'.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace fixtures {

inline std::string NativePath(std::string path) {
  if (platform::kNativePathStyle == platform::PathStyle::Windows) {
    std::replace(path.begin(), path.end(), '/', '\\');
  }
  return path;
}

// Paths from UTF-8 text and back, as the program names files. A Windows
// build's narrow path functions would go through the ANSI code page, which
// lacks most characters.
inline std::filesystem::path Utf8Path(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}
inline std::string Utf8Text(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace fixtures
