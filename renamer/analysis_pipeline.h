// Analysis ahead of the report: worker threads analyse the files of the run
// while the driver takes their results strictly in list order.
//
// Analysing a file early cannot change its result: files move only within
// their own folder, a move never replaces a name, and a file keeps its name
// until its own turn. Everything that depends on the moves stays with the
// driver.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "mpegaudio/analysis/audio_info.h"
#include "mpegaudio/analysis/mpeg_audio.h"

// What the driver needs of one analysed file.
struct TAnalysisResult {
  TAudioInfo Info;
  std::int64_t HeaderPos = 0;
};

// Sets an audio object up the way the run wants it, before its first file.
using TConfigureAudio = std::function<void(TMPEGAudio&)>;

// Results held between the workers and the driver, per worker: enough to
// ride out slow files and to let workers sleep seldom, and memory that does
// not grow with the collection.
inline constexpr std::size_t kSlotsPerWorker = 16;

// How many workers analyse ahead: `jobs` as asked (0 for the default), never
// more than there are files. 1 means no thread at all: the driver analyses
// each file itself, one after another.
int AnalysisWorkers(int jobs, std::size_t fileCount);

class TAnalysisPipeline {
 public:
  // Analyses `fileNames`, which must outlive the pipeline, on up to
  // `workers` threads. One starts at once; more start whenever the driver
  // finds its next file not yet analysed, so that a warm cache, where one or
  // two keep ahead, costs no more threads than it needs, while a cold one
  // soon has them all reading. Threads the system refuses are done without:
  // Workers() tells how many run, and with none the caller analyses the
  // files itself.
  TAnalysisPipeline(const std::vector<std::string>& fileNames, int workers,
                    TConfigureAudio configure, std::size_t slotsPerWorker = kSlotsPerWorker);
  ~TAnalysisPipeline();
  TAnalysisPipeline(const TAnalysisPipeline&) = delete;
  TAnalysisPipeline& operator=(const TAnalysisPipeline&) = delete;

  int Workers() const { return static_cast<int>(threads_.size()); }

  // The result of the next file of the list, waiting until a worker has it;
  // a file no worker has taken yet is analysed right here instead. Valid
  // until the next call. What the analysis of that file threw is thrown
  // here, at the file's own turn.
  const TAnalysisResult& Next();

 private:
  // Fields that different threads write are kept a cache line apart, so
  // that one thread's writes do not slow every other's reads.
  static constexpr std::size_t kCacheLine = 64;

  struct alignas(kCacheLine) TSlot {
    TAnalysisResult Result;
    std::exception_ptr Error;
    // Set by the worker once the result is complete; cleared by the driver
    // when it hands the slot back.
    std::atomic<bool> Ready{false};
  };
  static constexpr std::size_t kNobody = static_cast<std::size_t>(-1);

  void Work();
  // Analyses file `index` into its slot.
  void Analyse(TMPEGAudio& audio, std::size_t index);
  // The next index to analyse, taken only once the window has room for it,
  // so that a sleeping worker holds none; kNobody when the list or the run
  // is over.
  std::size_t TakeIndex();
  // Sleeps until the window has room; false when the run is over.
  bool WaitForRoom();
  void Publish(std::size_t index);
  void WakeWorkers(bool all);
  void StartWorkers(std::size_t count);

  const std::vector<std::string>& fileNames_;
  const TConfigureAudio configure_;
  std::size_t maxWorkers_;
  std::vector<TSlot> slots_;
  // The next index a worker takes.
  alignas(kCacheLine) std::atomic<std::size_t> nextToAnalyse_{0};
  // Indices below this have handed their slots back. Written by the driver.
  alignas(kCacheLine) std::atomic<std::size_t> freed_{0};
  // The driver's own.
  std::size_t nextToTake_ = 0;
  std::size_t nextWakeAt_ = 0;
  std::unique_ptr<TMPEGAudio> driverAudio_;
  alignas(kCacheLine) std::atomic<std::size_t> driverWaitsFor_{kNobody};
  std::atomic<int> workersWaiting_{0};

  // Only for sleeping and waking: results and room pass through the atomics.
  std::mutex mutex_;
  std::condition_variable resultReady_;
  std::condition_variable roomFreed_;
  bool stopping_ = false;  // guarded by mutex_

  std::vector<std::thread> threads_;
};
