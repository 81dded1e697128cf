/*
 * Records every entry below a root, keyed by relative path, so that two trees compare as maps, and
 * replaces substrings in text.
 */
#include "tests/support/tree_snapshot.h"

#include <fstream>
#include <sstream>

namespace fixtures {

std::map<std::string, std::string> SnapshotTree(const std::filesystem::path& root) {
  std::map<std::string, std::string> snapshot;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    std::ostringstream facts;
    facts << static_cast<int>(entry.symlink_status().type()) << ' '
          << static_cast<int>(entry.symlink_status().permissions()) << ' ';
    // is_regular_file follows links, so a link to a file also records its target's bytes.
    if (entry.is_regular_file()) facts << std::ifstream(entry.path(), std::ios::binary).rdbuf();
    snapshot[std::filesystem::relative(entry.path(), root).string()] = facts.str();
  }
  return snapshot;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text: "a" to "aa" over "aa" gives "aaaa".
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

}  // namespace fixtures
