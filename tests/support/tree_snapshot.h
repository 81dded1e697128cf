// What a run leaves of a folder tree, to compare runs that must agree.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace fixtures {

// Every entry below `root` by its relative name, with its kind, permission
// bits and, for a regular file, its contents.
std::map<std::string, std::string> SnapshotTree(const std::filesystem::path& root);

// `text` with every occurrence of `from` replaced by `to`.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to);

}  // namespace fixtures
