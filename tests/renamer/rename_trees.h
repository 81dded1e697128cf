// Trees of files that put a run's moves to the test, for the properties
// that hold over any run: a preview foresees it, an undo takes it back.
#pragma once

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

struct TRenameTree {
  const char* name;
  std::function<void(const std::filesystem::path&)> build;
  std::vector<std::string> arguments;  // the mask is relative to the tree
  bool posixOnly = false;              // names Windows cannot hold
};

// The trees whose names this system can hold.
std::span<const TRenameTree> RenameTrees();
