// Folder trees built for runs that must agree, and what the runs leave of them.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace fixtures {

// A tree to build in a fresh folder, and the arguments of a run over it.
struct TreeCase {
  const char* name;
  std::function<void(const std::filesystem::path&)> build;
  std::vector<std::string> arguments;  // the mask is relative to the tree
};

// Every entry below `root` by its relative name, with its kind, permission
// bits and, for a regular file, its contents.
std::map<std::string, std::string> SnapshotTree(const std::filesystem::path& root);

// `text` with every occurrence of `from` replaced by `to`.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to);

}  // namespace fixtures
