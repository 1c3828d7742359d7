#include "scan/image_queue.h"

#include <algorithm>
#include <array>
#include <string>
#include <system_error>
#include <utility>

#include "descriptor/descriptor_place.h"
#include "platform/process.h"

namespace pixanote {

namespace {

// Readings queued per thread: enough that each thread has the next one at hand while the
// command's thread still describes those already done, and that a thread left free while
// another reads a large TGA goes on with the small images after it instead of waiting. A
// reading done and not yet taken keeps a verdict and a stamp, not its buffer: the window costs
// little memory.
constexpr size_t kWindowPerThread = 16;

// The most items queued with readers, images that need no reading included: the queue holds a
// path for each, made when it is queued, so a folder of BMPs is queued only a little ahead and
// the paths are still in the cache when they are described.
constexpr size_t kMostItemsAhead = 256;

// The most folders the walk lists ahead of the one being described, for the readers to read in:
// each is held open meanwhile (a descriptor on Linux, a handle on Windows).
constexpr size_t kMostFoldersAhead = 16;

// What a scan holds open at a time with one job, besides what was open when its queue is made
// (the standard streams, the top folder): the folder being described, one being entered and
// its listing, a folder above taken back, the image, its descriptor and a temporary file,
// with room to spare. The readers and the folders ahead get only what is left beyond it, so a
// scan under any limit on open files that one job runs within runs with several too.
constexpr size_t kOneJobDescriptors = 8;

// How many of the images waiting a thread asks the system for as it begins a reading: their
// first bytes and their descriptors then stand in the disk's queue beside its own reads, which
// pays on a cold disk (docs/performance.md); more measured no better.
constexpr size_t kStartsAhead = 4;

// The readers and folders ahead that `spare` descriptors leave room for, beyond what one job
// needs: each reader holds one file at a time (its image, or one it asks the system to start
// reading), each folder ahead one descriptor. Room for fewer than two readers: none, as with
// one job.
struct Lookahead {
    unsigned threads;
    size_t folders;
};
Lookahead LookaheadFor(unsigned threads, size_t spare) {
    const size_t room = spare > kOneJobDescriptors ? spare - kOneJobDescriptors : 0;
    const auto readers = static_cast<unsigned>(std::min<size_t>(threads, room));
    if (readers < 2)
        return {1, 0};
    return {readers, std::min(kMostFoldersAhead, room - readers)};
}

}  // namespace

ImageQueue::FittedPlan ImageQueue::FittedToDescriptors(ReadingPlan plan) {
    const Lookahead ahead = plan.threads > 1
                                ? LookaheadFor(plan.threads, process::SpareFileDescriptors())
                                : Lookahead{1, 0};
    plan.threads = ahead.threads;
    return {plan, ahead.folders};
}

unsigned ReadingJobsFor(unsigned jobs) {
    if (jobs == 0)
        jobs = process::UsableProcessorCount();
    return std::clamp(jobs, 1u, kMostReadingJobs);
}

ImageQueue::ImageQueue(Walk& walk, const ReadingPlan& plan, Reader reader)
    : ImageQueue(walk, FittedToDescriptors(plan), std::move(reader)) {}

ImageQueue::ImageQueue(Walk& walk, const FittedPlan& fitted, Reader reader)
    : walk_(walk),
      mostFoldersAhead_(fitted.foldersAhead),
      plan_(fitted.plan),
      reader_(std::move(reader)),
      mostItems_(plan_.threads > 1 ? kMostItemsAhead : 1),
      mostReadings_(kWindowPerThread * plan_.threads) {}

ImageQueue::~ImageQueue() {
    {
        std::lock_guard lock(mutex_);
        ending_ = true;  // the readings not started never start
    }
    abandon_ = true;  // those running stop at their next read
    workWaiting_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

std::optional<ImageQueue::Turn> ImageQueue::Next() {
    if (frontTaken_) {
        frontTaken_ = false;
        if (items_.front().job)
            --readingsQueued_;
        items_.pop_front();
    }
    for (;;) {
        Fill();
        if (items_.empty())
            return std::nullopt;
        Item& front = items_.front();
        if (!front.image) {
            // A folder's end: every image in it is described, and no reading of one runs.
            items_.pop_front();
            walk_.DoneWithOldest();
            continue;
        }
        ImageRead* read = nullptr;
        if (Job* job = front.job.get()) {
            std::unique_lock lock(mutex_);
            jobDone_.wait(lock, [&] { return job->done; });
            read = &job->read;
        }
        frontTaken_ = true;
        return Turn{*front.image, read};
    }
}

void ImageQueue::Fill() {
    while (items_.size() < mostItems_ && readingsQueued_ < mostReadings_) {
        const std::optional<WalkItem> next =
            walk_.NextItem(walk_.FoldersListed() <= mostFoldersAhead_);
        if (!next)
            return;
        Append(*next);
    }
}

void ImageQueue::Append(const WalkItem& walked) {
    Item& item = items_.emplace_back();
    if (!walked.kind)
        return;  // a folder's end
    const FolderToDescribe& folder = *walked.folder;
    item.image.emplace(QueuedImage{
        fs::Place(folder.folderString + std::string(walked.name), folder.folder), *walked.kind});
    if (plan_.threads == 1 || noThreads_ || InfoOf(*walked.kind).reading == ImageReading::None)
        return;
    item.job = std::make_unique<Job>(Job{&*item.image, {}});
    ++readingsQueued_;
    {
        std::lock_guard lock(mutex_);
        waiting_.push_back(item.job.get());
    }
    workWaiting_.notify_one();
    // A scan of images that need no reading never starts a thread.
    if (threads_.empty())
        StartThreads(item);
}

void ImageQueue::StartThreads(Item& first) {
    // The system may refuse a thread (a limit on processes or on address space): the scan goes
    // on with those that started, and with none it reads every image at its turn.
    try {
        while (threads_.size() < plan_.threads)
            threads_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
        if (!threads_.empty())
            return;
        noThreads_ = true;
        {
            std::lock_guard lock(mutex_);
            waiting_.clear();
        }
        first.job.reset();
        --readingsQueued_;
    }
}

void ImageQueue::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        workWaiting_.wait(lock, [&] { return ending_ || !waiting_.empty(); });
        if (ending_)
            return;
        Job* job = waiting_.front();
        waiting_.pop_front();
        // The next images waiting, not yet asked for, are asked for now. They come after this
        // one in the walk's order, and nothing after it is taken before it is done below, so
        // their folders stay held meanwhile.
        std::array<const QueuedImage*, kStartsAhead> next{};
        size_t nextCount = 0;
        for (Job* waiting : waiting_) {
            if (nextCount == kStartsAhead)
                break;
            if (waiting->headStarted)
                continue;
            waiting->headStarted = true;
            next[nextCount++] = waiting->image;
        }
        const bool ownHeadStarted = job->headStarted;
        lock.unlock();
        for (size_t i = 0; i < nextCount; ++i)
            StartHead(*next[i]);
        // Started first, so that it is on its way while the image is read, unless another
        // thread asked for it already.
        if (plan_.startDescriptors && !ownHeadStarted)
            StartDescriptor(*job->image);
        reader_(*job->image, plan_, abandon_, job->read);
        lock.lock();
        job->done = true;
        jobDone_.notify_all();
    }
}

void ImageQueue::ReadImage(const QueuedImage& image, const ReadingPlan& plan,
                           const std::atomic<bool>& abandon, ImageRead& read) {
    // Before the reading: a change that comes while it runs shows in the stamp at the turn.
    read.stamp = fs::StampOf(image.place);
    if (InfoOf(image.kind).reading == ImageReading::Inspection)
        read.inspection = ReadInspected(image.place, image.kind, plan.tellAllZeroAlpha, &abandon);
}

void ImageQueue::StartHead(const QueuedImage& image) const {
    fs::StartReadingIn(image.place);
    if (plan_.startDescriptors)
        StartDescriptor(image);
}

void ImageQueue::StartDescriptor(const QueuedImage& image) const {
    fs::StartReadingIn(DescriptorPlaceFor(image.place));
}

}  // namespace pixanote
