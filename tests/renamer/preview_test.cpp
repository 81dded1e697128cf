// A preview must print exactly the report of the real run and change
// nothing. Each case builds the same tree twice, previews one copy, renames
// the other, and compares.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/renamer/rename_trees.h"
#include "tests/support/file_tree.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using fixtures::ReplaceAll;
using fixtures::Snapshot;

TEST(Preview, ReportsExactlyWhatTheRealRunDoesAndChangesNothing) {
  for (const TRenameTree& c : RenameTrees()) {
    SCOPED_TRACE(c.name);
    fixtures::TempDir temp;
    const fs::path root = fs::canonical(temp.path());
    const fs::path previewed = root / "previewed";
    const fs::path renamed = root / "renamed";
    c.build(previewed);
    c.build(renamed);
    const auto before = Snapshot(previewed);

    std::vector<std::string> previewArguments = c.arguments;
    previewArguments.insert(previewArguments.begin(), "-N");
    const auto preview = fixtures::RunProcess(NORVEL_EXECUTABLE, previewArguments, previewed);
    const auto real = fixtures::RunProcess(NORVEL_EXECUTABLE, c.arguments, renamed);

    const std::string previewLine =
        "Preview on: nothing is renamed" + std::string(platform::kLineEnd);
    ASSERT_NE(preview.output.find(previewLine), std::string::npos) << preview.output;
    EXPECT_EQ(ReplaceAll(ReplaceAll(preview.output, previewLine, ""), previewed.string(),
                         renamed.string()),
              real.output);
    EXPECT_EQ(preview.exitCode, real.exitCode);
    EXPECT_EQ(Snapshot(previewed), before);
    // The real run must have done something for the comparison to mean much.
    EXPECT_NE(real.output.find(" => "), std::string::npos);
  }
}

}  // namespace
