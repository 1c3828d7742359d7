#include "scan/read_ahead.h"

#include <algorithm>
#include <array>
#include <utility>

#include "descriptor/jpeg_check.h"
#include "platform/path_rules.h"
#include "platform/process.h"

namespace pixanote {

namespace {

// Readings queued per thread: enough that each thread has the next one at hand while the
// command's thread still describes those already done, and that a thread left free while
// another reads a large TGA goes on with the small images after it instead of waiting. A
// reading done and not yet taken keeps a verdict and a stamp, not its buffer: the window costs
// little memory.
constexpr size_t kWindowPerThread = 16;

// How many of the images waiting a thread asks the system for as it begins a reading: their
// first bytes and their descriptors then stand in the disk's queue beside its own reads, which
// cold pays by about a tenth with two threads; more measured no better.
constexpr size_t kStartsAhead = 4;

}  // namespace

unsigned ReadingJobsFor(unsigned jobs) {
    if (jobs == 0)
        jobs = process::UsableProcessorCount();
    return std::clamp(jobs, 1u, kMostReadingJobs);
}

ReadAhead::ReadAhead(unsigned threads, bool tellAllZeroAlpha, bool startDescriptors)
    : threadCount_(threads),
      window_(kWindowPerThread * threads),
      tellAllZeroAlpha_(tellAllZeroAlpha),
      startDescriptors_(startDescriptors) {}

ReadAhead::~ReadAhead() {
    Drop();
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    workWaiting_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

void ReadAhead::Queue(ImageReading kind, std::string path, const fs::Folder& folder,
                      std::string_view name) {
    auto job = std::make_unique<Job>(Job{kind, std::string(name), &folder, {}});
    job->result.path = std::move(path);
    {
        std::lock_guard lock(mutex_);
        waiting_.push_back(job.get());
    }
    inOrder_.push_back(std::move(job));
    workWaiting_.notify_one();
    // A scan of BMPs alone never starts a thread.
    while (threads_.size() < threadCount_)
        threads_.emplace_back([this] { Work(); });
}

ReadAheadResult ReadAhead::Take() {
    Job& job = *inOrder_.front();
    {
        std::unique_lock lock(mutex_);
        jobDone_.wait(lock, [&] { return job.done && job.heldBy == 0; });
    }
    ReadAheadResult result = std::move(job.result);
    inOrder_.pop_front();
    return result;
}

void ReadAhead::Drop() {
    std::unique_lock lock(mutex_);
    waiting_.clear();
    abandon_ = true;
    jobDone_.wait(lock, [&] { return running_ == 0; });
    abandon_ = false;
    inOrder_.clear();
}

void ReadAhead::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        workWaiting_.wait(lock, [&] { return ending_ || !waiting_.empty(); });
        if (ending_)
            return;
        Job* job = waiting_.front();
        waiting_.pop_front();
        ++running_;
        // The next images waiting, not yet asked for, are asked for now. A job so held is not
        // taken before the asking is over, so its folder stays open until then.
        std::array<Job*, kStartsAhead> next{};
        size_t nextCount = 0;
        for (Job* waiting : waiting_) {
            if (nextCount == kStartsAhead)
                break;
            if (waiting->headStarted)
                continue;
            waiting->headStarted = true;
            ++waiting->heldBy;
            next[nextCount++] = waiting;
        }
        const bool ownHeadStarted = job->headStarted;
        lock.unlock();
        for (size_t i = 0; i < nextCount; ++i)
            StartHead(*next[i]);
        Run(*job, ownHeadStarted);
        lock.lock();
        for (size_t i = 0; i < nextCount; ++i)
            --next[i]->heldBy;
        job->done = true;
        --running_;
        jobDone_.notify_all();
    }
}

void ReadAhead::StartHead(const Job& job) const {
    fs::StartReadingIn(fs::Place(job.result.path, *job.folder, job.name));
    if (startDescriptors_)
        StartDescriptor(job);
}

void ReadAhead::Run(Job& job, bool headStarted) const {
    const fs::Place image(job.result.path, *job.folder, job.name);
    ReadAheadResult& result = job.result;
    // Started first, so that it is on its way while the image is read, unless another thread
    // asked for it already.
    if (startDescriptors_ && !headStarted)
        StartDescriptor(job);
    // Before the reading: a change that comes while it runs shows in the stamp at the turn.
    try {
        result.stamp = fs::StampOf(image);
    } catch (...) {
        result.unstamped = true;
        return;
    }
    if (job.kind == ImageReading::Tga) {
        result.tga = ReadTga(image, tellAllZeroAlpha_, &abandon_);
        return;
    }
    try {
        result.jpegAccepted = JpegFileAccepted(image);
    } catch (...) {
        result.failure = std::current_exception();
    }
}

void ReadAhead::StartDescriptor(const Job& job) const {
    // The image's name ends in a four-byte extension (.jpg, .tga): the descriptor's name is
    // the image's less those, and it lies in the same folder.
    const std::string descriptorPath = path::DescriptorPathFor(job.result.path);
    fs::StartReadingIn(fs::Place(descriptorPath, *job.folder, path::FileNamePart(descriptorPath)));
}

}  // namespace pixanote
