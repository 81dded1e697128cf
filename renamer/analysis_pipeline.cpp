#include "renamer/analysis_pipeline.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace {

// On a cold cache the run waits for storage, not for processors: what
// counts is how many reads are in flight, which is why the default does not
// follow the number of processors. 32 keep a disk or a network share busy;
// more gain little and cost memory (a read buffer and the slots of each).
// On a warm cache the workers beyond the first few sleep.
constexpr int kDefaultWorkers = 32;

}  // namespace

int AnalysisWorkers(int jobs, std::size_t fileCount) {
  const int wanted = jobs > 0 ? jobs : kDefaultWorkers;
  return static_cast<int>(std::clamp<std::size_t>(fileCount, 1, static_cast<std::size_t>(wanted)));
}

TAnalysisPipeline::TAnalysisPipeline(const std::vector<std::string>& fileNames, int workers,
                                     TConfigureAudio configure, std::size_t slotsPerWorker)
    : fileNames_(fileNames),
      configure_(std::move(configure)),
      maxWorkers_(static_cast<std::size_t>(std::max(workers, 0))),
      slots_(std::max<std::size_t>(maxWorkers_, 1) * std::max<std::size_t>(slotsPerWorker, 1)) {
  threads_.reserve(maxWorkers_);
  StartWorkers(1);
}

void TAnalysisPipeline::StartWorkers(std::size_t count) {
  for (std::size_t i = 0; i < count && threads_.size() < maxWorkers_; ++i) {
    try {
      threads_.emplace_back(&TAnalysisPipeline::Work, this);
    } catch (const std::system_error&) {
      // The system gives no more threads; those running do the work.
      maxWorkers_ = threads_.size();
    }
  }
}

TAnalysisPipeline::~TAnalysisPipeline() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  roomFreed_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

const TAnalysisResult& TAnalysisPipeline::Next() {
  if (nextToTake_ > 0) {
    // The caller is done with the previous result: its slot takes a later file.
    TSlot& previous = slots_[(nextToTake_ - 1) % slots_.size()];
    previous.Error = nullptr;
    previous.Ready.store(false, std::memory_order_relaxed);
    freed_.store(nextToTake_);
  }
  TSlot& slot = slots_[nextToTake_ % slots_.size()];
  bool ready = slot.Ready.load(std::memory_order_acquire);
  if (!ready) {
    // The workers do not keep ahead: twice as many, up to the most allowed.
    StartWorkers(threads_.size());
    // Waiting for a worker to begin a file costs more than reading it here.
    std::size_t untaken = nextToTake_;
    if (nextToAnalyse_.compare_exchange_strong(untaken, nextToTake_ + 1)) {
      if (!driverAudio_) {
        driverAudio_ = std::make_unique<TMPEGAudio>();
        configure_(*driverAudio_);
      }
      Analyse(*driverAudio_, nextToTake_);
      slot.Ready.store(true, std::memory_order_relaxed);
      ready = true;
    }
  }
  // A sleep and a wake-up cost far more than analysing a cached file, so
  // workers are woken sparingly: one when the files analysed ahead drop to
  // half the window, another some files later if that was not enough, and
  // all of them when the driver would wait.
  if (!ready) {
    if (workersWaiting_.load() > 0) WakeWorkers(true);
  } else if (nextToTake_ >= nextWakeAt_ && workersWaiting_.load() > 0 &&
             nextToAnalyse_.load(std::memory_order_relaxed) - nextToTake_ <= slots_.size() / 2) {
    nextWakeAt_ = nextToTake_ + kSlotsPerWorker;
    WakeWorkers(false);
  }
  if (!ready) {
    std::unique_lock lock(mutex_);
    driverWaitsFor_.store(nextToTake_);
    resultReady_.wait(lock, [&slot] { return slot.Ready.load(); });
    driverWaitsFor_.store(kNobody, std::memory_order_relaxed);
  }
  ++nextToTake_;
  if (slot.Error) std::rethrow_exception(slot.Error);
  return slot.Result;
}

void TAnalysisPipeline::WakeWorkers(bool all) {
  // Taking the lock once makes sure no worker is between its look at the
  // window and its sleep, where the wake-up would pass it by.
  { std::lock_guard lock(mutex_); }
  if (all) {
    roomFreed_.notify_all();
  } else {
    roomFreed_.notify_one();
  }
}

void TAnalysisPipeline::Work() {
  // One per worker, kept from file to file with its read buffer.
  auto audio = std::make_unique<TMPEGAudio>();
  configure_(*audio);
  for (std::size_t index = TakeIndex(); index != kNobody; index = TakeIndex()) {
    Analyse(*audio, index);
    Publish(index);
  }
}

void TAnalysisPipeline::Analyse(TMPEGAudio& audio, std::size_t index) {
  // The slot belongs to whoever took the index until it is published.
  TSlot& slot = slots_[index % slots_.size()];
  try {
    audio.SetFileName(fileNames_[index]);
    slot.Result.Info = audio.Info;
    slot.Result.HeaderPos = audio.HeaderPos;
  } catch (...) {
    // Thrown at the file's own turn, as if the driver had analysed it.
    slot.Error = std::current_exception();
  }
}

std::size_t TAnalysisPipeline::TakeIndex() {
  std::size_t index = nextToAnalyse_.load();
  for (;;) {
    if (index >= fileNames_.size()) return kNobody;
    if (index >= freed_.load() + slots_.size()) {
      if (!WaitForRoom()) return kNobody;
      index = nextToAnalyse_.load();
    } else if (nextToAnalyse_.compare_exchange_weak(index, index + 1)) {
      return index;
    }
  }
}

bool TAnalysisPipeline::WaitForRoom() {
  std::unique_lock lock(mutex_);
  // Counted before the look at the window, so that the driver, which frees
  // first and counts after, cannot miss this worker.
  workersWaiting_.fetch_add(1);
  roomFreed_.wait(lock, [this] {
    return stopping_ || nextToAnalyse_.load() < freed_.load() + slots_.size();
  });
  workersWaiting_.fetch_sub(1);
  return !stopping_;
}

void TAnalysisPipeline::Publish(std::size_t index) {
  slots_[index % slots_.size()].Ready.store(true);
  // Only the file the driver waits for is worth a wake-up. It stores what
  // it waits for before it looks at the slot, and this worker looks after
  // storing, so one of the two sees the other.
  if (driverWaitsFor_.load() == index) {
    { std::lock_guard lock(mutex_); }
    resultReady_.notify_one();
  }
}
