// Small trees of files for end-to-end tests, and a snapshot to compare them.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace fixtures {

// Everything a run could change below `root`, entry by entry (relative
// name): its kind, its permissions and a file's contents.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& root);

// A tagged audio file and a file that is none, their folders made first.
void TaggedFileAt(const std::filesystem::path& file, const std::string& artist,
                  const std::string& title, int track = 1);
void TextFileAt(const std::filesystem::path& file);

// `text` with every `from` replaced by `to`.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to);

}  // namespace fixtures
