#include "renamer/analysis_pipeline.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace {

constexpr int kDefaultWorkers = 16;

}  // namespace

int AnalysisWorkers(int jobs, std::size_t fileCount, unsigned /*hardwareThreads*/) {
  const int wanted = jobs > 0 ? jobs : kDefaultWorkers;
  return static_cast<int>(std::clamp<std::size_t>(fileCount, 1, static_cast<std::size_t>(wanted)));
}

TAnalysisPipeline::TAnalysisPipeline(const std::vector<std::string>& fileNames, int workers,
                                     TConfigureAudio configure, std::size_t slotsPerWorker)
    : fileNames_(fileNames),
      configure_(std::move(configure)),
      slots_(static_cast<std::size_t>(std::max(workers, 1)) * std::max<std::size_t>(slotsPerWorker, 1)) {
  threads_.reserve(static_cast<std::size_t>(std::max(workers, 0)));
  for (int i = 0; i < workers; ++i) {
    try {
      threads_.emplace_back(&TAnalysisPipeline::Work, this);
    } catch (const std::system_error&) {
      // The system gives no more threads; those running do the work.
      break;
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
  const bool ready = slot.Ready.load(std::memory_order_acquire);
  // Waking the workers for every freed slot would cost a switch per file:
  // they are woken when half the window is free, or before the driver
  // itself waits, so that the worker of the file it waits for can go on.
  if (workersWaiting_.load() > 0 &&
      (!ready || nextToTake_ - freedWhenWorkersLastWoken_ >= slots_.size() / 2)) {
    freedWhenWorkersLastWoken_ = nextToTake_;
    WakeWorkers();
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

void TAnalysisPipeline::WakeWorkers() {
  // Taking the lock once makes sure no worker is between its look at freed_
  // and its sleep, where the wake-up would pass it by.
  { std::lock_guard lock(mutex_); }
  roomFreed_.notify_all();
}

void TAnalysisPipeline::Work() {
  // Heap-held, like the driver's: the record carries a full path buffer.
  auto audio = std::make_unique<TMPEGAudio>();
  configure_(*audio);
  for (;;) {
    const std::size_t index = nextToAnalyse_.fetch_add(1);
    if (index >= fileNames_.size() || !WaitForRoom(index)) return;
    // The slot is this worker's alone until it is published.
    TSlot& slot = slots_[index % slots_.size()];
    try {
      audio->SetFileName(fileNames_[index]);
      slot.Result.Info = audio->Info;
      slot.Result.HeaderPos = audio->HeaderPos;
    } catch (...) {
      // Thrown at the file's own turn, as if the driver had analysed it.
      slot.Error = std::current_exception();
    }
    Publish(index);
  }
}

bool TAnalysisPipeline::WaitForRoom(std::size_t index) {
  if (index < freed_.load(std::memory_order_acquire) + slots_.size()) return true;
  std::unique_lock lock(mutex_);
  // Counted before the look at freed_, so that the driver, which frees
  // first and counts after, cannot miss this worker.
  workersWaiting_.fetch_add(1);
  roomFreed_.wait(lock, [&] { return stopping_ || index < freed_.load() + slots_.size(); });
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
