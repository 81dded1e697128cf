// Workers analyse ahead; the driver must get every result in list order,
// equal to what analysing the file itself would give, with the number of
// files analysed ahead bounded.
#include "renamer/analysis_pipeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/mpeg_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The fields the report and the naming read, and where each came from.
std::string Describe(const TAudioInfo& info, std::int64_t headerPos) {
  std::ostringstream text;
  text << info.FileName.View() << '|' << info.TagId.View() << '|' << info.Artist.View() << '|'
       << info.Title.View() << '|' << int{info.Track} << '|' << info.FileSize << '|'
       << int{info.Version} << '|' << int{info.Layer} << '|' << info.BitRate << '|'
       << info.SampleRate << '|' << info.FrameLength << '|' << info.FileDate << '|'
       << info.FileAttr;
  // A file that is not found leaves HeaderPos as the object's previous file
  // left it, and nothing reads it then.
  if (!info.Title.View().starts_with("[not found")) text << '|' << headerPos;
  return text.str();
}

// A folder of every kind the run meets, `count` entries, in list order.
std::vector<std::string> MixedFolder(const fs::path& dir, int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    const fs::path file = dir / ("f" + std::to_string(i) + ".mp3");
    switch (i % 6) {
      case 0:
      case 1:
        fixtures::WriteFile(file, fixtures::TaggedFile(fixtures::Titled("T" + std::to_string(i), "A"),
                                                       1 + i % 5));
        break;
      case 2:
        fixtures::WriteFile(file, fixtures::Frames(fixtures::HeaderFields{}, 3));  // no tag
        break;
      case 3:
        fixtures::WriteFile(file, fixtures::Bytes(100 + i, 'x'));  // not audio
        break;
      case 4:
        fs::create_directory(file);
        break;
      case 5:
        break;  // listed, then gone
    }
    names.push_back(file.string());
  }
  return names;
}

void Configure(TMPEGAudio& audio) {
  audio.OnLoadError = nullptr;
  audio.DefaultArtist = "Unknown Artist";
  audio.DefaultTitle = "Unknown Title";
}

std::vector<std::string> AnalysedOneByOne(const std::vector<std::string>& names) {
  std::vector<std::string> results;
  TMPEGAudio audio;
  Configure(audio);
  for (const std::string& name : names) {
    audio.SetFileName(name);
    results.push_back(Describe(audio.Info, audio.HeaderPos));
  }
  return results;
}

TEST(AnalysisPipeline, ResultsComeInListOrderAsTheDriverWouldFindThem) {
  fixtures::TempDir temp;
  const std::vector<std::string> names = MixedFolder(temp.path(), 60);
  const std::vector<std::string> expected = AnalysedOneByOne(names);
  struct Case {
    int workers;
    std::size_t slotsPerWorker;
  };
  // One slot per worker keeps the ring wrapping; many workers on few slots
  // keep them waiting for room.
  constexpr Case kCases[] = {{2, 1}, {3, 2}, {8, 1}, {4, kSlotsPerWorker}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.workers << " workers, " << c.slotsPerWorker << " slots");
    TAnalysisPipeline pipeline(names, c.workers, Configure, c.slotsPerWorker);
    for (std::size_t i = 0; i < names.size(); ++i) {
      const TAnalysisResult& result = pipeline.Next();
      ASSERT_EQ(Describe(result.Info, result.HeaderPos), expected[i]) << i;
    }
    EXPECT_GE(pipeline.Workers(), 1);
    EXPECT_LE(pipeline.Workers(), c.workers);
  }
}

// The hooks below run inside the workers' analyses of missing files.
std::atomic<int> analysed{0};

std::uint16_t CountAnalysis(TAudioInfo&) {
  ++analysed;
  return 0;
}

std::uint16_t FailOnBadName(TAudioInfo& info) {
  if (info.FileName.View().find("bad") != std::string_view::npos) {
    throw std::runtime_error("analysis failed");
  }
  return 0;
}

std::vector<std::string> MissingNames(const fs::path& dir, int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back((dir / ("gone" + std::to_string(i))).string());
  return names;
}

TEST(AnalysisPipeline, WorkersStayWithinTheWindowAndStopWhenTheDriverDoes) {
  fixtures::TempDir temp;
  const std::vector<std::string> names = MissingNames(temp.path(), 100);
  constexpr int kWorkers = 2;
  constexpr std::size_t kSlots = 3;
  constexpr int kWindow = kWorkers * static_cast<int>(kSlots);
  analysed = 0;
  {
    TAnalysisPipeline pipeline(
        names, kWorkers, [](TMPEGAudio& audio) { audio.OnLoadError = CountAnalysis; }, kSlots);
    // Before the driver takes anything the workers fill the window, and no more.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (analysed < kWindow && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(analysed, kWindow);
    for (int taken = 1; taken <= 50; ++taken) {
      EXPECT_EQ(pipeline.Next().Info.FileName.View(), names[static_cast<std::size_t>(taken - 1)]);
      // The result just taken still holds its slot.
      EXPECT_LE(analysed, taken - 1 + kWindow);
    }
  }
  // Half the list was never asked for; the pipeline stopped without it.
  EXPECT_LT(analysed, 100);
}

std::uint16_t CountSlowly(TAudioInfo& info) {
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return CountAnalysis(info);
}

TEST(AnalysisPipeline, MoreWorkersStartOnlyWhenTheDriverWouldWait) {
  fixtures::TempDir temp;
  const std::vector<std::string> names = MissingNames(temp.path(), 16);
  {
    // Everything is analysed before the driver asks: one worker does.
    analysed = 0;
    TAnalysisPipeline pipeline(
        names, 4, [](TMPEGAudio& audio) { audio.OnLoadError = CountAnalysis; }, 4);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (analysed < 16 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (std::size_t i = 0; i < names.size(); ++i) pipeline.Next();
    EXPECT_EQ(pipeline.Workers(), 1);
  }
  {
    // Slow files keep the driver waiting: all the workers allowed start.
    TAnalysisPipeline pipeline(
        names, 4, [](TMPEGAudio& audio) { audio.OnLoadError = CountSlowly; }, 4);
    for (std::size_t i = 0; i < names.size(); ++i) {
      EXPECT_EQ(pipeline.Next().Info.FileName.View(), names[i]);
    }
    EXPECT_EQ(pipeline.Workers(), 4);
  }
}

TEST(AnalysisPipeline, WhatAWorkerThrowsReachesTheDriverAtThatFilesTurn) {
  fixtures::TempDir temp;
  std::vector<std::string> names = MissingNames(temp.path(), 12);
  names[5] = (temp.path() / "bad").string();
  TAnalysisPipeline pipeline(
      names, 3, [](TMPEGAudio& audio) { audio.OnLoadError = FailOnBadName; }, 1);
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(i);
    if (i == 5) {
      EXPECT_THROW(pipeline.Next(), std::runtime_error);
    } else {
      // The worker that met the failure goes on with later files.
      EXPECT_EQ(pipeline.Next().Info.FileName.View(), names[i]);
    }
  }
}

TEST(AnalysisPipeline, ManyFilesOnFewSlots) {
  // A stress run for the thread sanitizer as much as a check of order: many
  // workers contend for a ring of one slot each over thousands of files.
  fixtures::TempDir temp;
  std::vector<std::string> names;
  for (int folder = 0; folder < 8; ++folder) {
    const fs::path dir = temp.path() / ("d" + std::to_string(folder));
    fs::create_directory(dir);
    for (std::string& name : MixedFolder(dir, 400)) names.push_back(std::move(name));
  }
  const std::vector<std::string> expected = AnalysedOneByOne(names);
  TAnalysisPipeline pipeline(names, 8, Configure, 1);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const TAnalysisResult& result = pipeline.Next();
    ASSERT_EQ(Describe(result.Info, result.HeaderPos), expected[i]) << i;
  }
}

TEST(AnalysisWorkers, AsAskedOrTheDefaultButNeverMoreThanFiles) {
  struct Case {
    int jobs;
    std::size_t files;
    int workers;
  };
  const int byDefault = AnalysisWorkers(0, 100000);
  EXPECT_GT(byDefault, 1);
  const Case cases[] = {
      {1, 1000, 1},   {4, 1000, 4},  {256, 1000, 256},  {4, 3, 3},
      {8, 1, 1},      {8, 0, 1},     {0, 1, 1},         {0, 2, std::min(2, byDefault)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AnalysisWorkers(c.jobs, c.files), c.workers) << c.jobs << " jobs, " << c.files;
  }
}

}  // namespace
