#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "descriptor/load_tga_texture.h"
#include "formats/image_kind.h"
#include "platform/file_system.h"
#include "scan/walk.h"

namespace pixanote {

// The most threads a scan reads with. Each reading holds at most one buffer of kTgaChunkBytes,
// so memory stays bounded on any machine, and a disk's queue is well fed long before this.
inline constexpr unsigned kMostReadingJobs = 16;

// How many threads a scan reads with when asked for `jobs`: 0 means one per processor the
// process may use; the answer is from 1 (no thread but the command's) to kMostReadingJobs.
unsigned ReadingJobsFor(unsigned jobs);

// What was read of one image ahead of its turn, by the reading its kind needs.
struct ImageRead {
    // The file's stamp just before it was read; none when no regular file stood there. The
    // reading counts only while the file still has this stamp at the image's turn.
    std::optional<fs::FileStamp> stamp;
    InspectionReading inspection;  // an inspected image's (a TGA's, a PNG's, a JPG's)
};

// One image of the walk, as the command's thread describes it.
struct QueuedImage {
    fs::Place place;  // its path as the log shows it, in its folder
    ImageKind kind;
};

// How a scan reads: on how many threads, and what each reading does besides reading its image.
struct ReadingPlan {
    unsigned threads = 1;           // 1: every image is read at its turn, on the command's thread
    bool tellAllZeroAlpha = false;  // a TGA's reading also tells whether its alpha is all zero
    bool startDescriptors = false;  // the descriptor beside each image will be read at its turn
};

// The one queue of a scan: the walk's images in its order, appended as the walk gives them and
// taken by the command's thread, which describes each in turn and shows everything the user
// sees. Folder ends go through it too: a folder is done with when its end is taken, after all
// its images, so a folder stays held while anything queued in it may still be read.
//
// With one thread nothing runs ahead: one item is queued at a time, and the walk lists the next
// folder only once the one before is done with. With more, a pool of threads reads the images
// whose kind needs reading (a TGA's inspection, a JPG's header check: they touch nothing but the
// file) while earlier ones are described: at most 16 readings a thread queued and not taken, and
// the walk listing up to 16 folders ahead so that the pool does not run dry at each folder's end.
// Cold, the reads wait on the disk: so each thread, as it begins a reading, also asks the system
// to start reading the first bytes of the next few images waiting (fs::StartReadingIn: into the
// cache and nowhere else), and their descriptors when those will be read at their turn.
//
// When a failure ends the scan, the destructor runs before any folder of the walk closes: the
// readings not started never start, those running stop at their next read, and the threads are
// joined, so no thread outlives the command.
class ImageQueue {
public:
    // What a reader does for one image: fills `read`, stopping at its next read once `abandon`
    // is set. ReadImage by default; tests give their own.
    using Reader = std::function<void(const QueuedImage& image, const ReadingPlan& plan,
                                      const std::atomic<bool>& abandon, ImageRead& read)>;

    ImageQueue(Walk& walk, const ReadingPlan& plan, Reader reader = ReadImage);
    ~ImageQueue();
    ImageQueue(const ImageQueue&) = delete;
    ImageQueue& operator=(const ImageQueue&) = delete;

    // An image at its turn: what a reader read of it ahead of its turn, done; none when it is
    // read at its turn. Both stay until the next call to Next.
    struct Turn {
        const QueuedImage& image;
        ImageRead* read;
    };
    // The next image to describe, once any reading of it is done; nothing at the walk's end.
    // The one before is done with: what it was in is closed when its end comes.
    std::optional<Turn> Next();

    // The reading a reader thread does by default: the file's stamp, then what its kind needs
    // read (a kind with no reading is never queued for one).
    static void ReadImage(const QueuedImage& image, const ReadingPlan& plan,
                          const std::atomic<bool>& abandon, ImageRead& read);

private:
    // One reading ahead, shared with the threads; it does not move in memory while they may use
    // it.
    struct Job {
        const QueuedImage* image;
        ImageRead read;
        bool done = false;
        bool headStarted = false;  // its first bytes and its descriptor are asked for
    };
    // An item of the queue: an image, or the end of the oldest folder's images.
    struct Item {
        std::optional<QueuedImage> image;  // none: a folder's end
        std::unique_ptr<Job> job;          // its reading ahead, if any
    };

    // The plan as it runs: its threads fitted to the descriptors the process may still open,
    // and the folders the walk may list ahead with what is left.
    struct FittedPlan {
        ReadingPlan plan;
        size_t foldersAhead;
    };
    static FittedPlan FittedToDescriptors(ReadingPlan plan);
    ImageQueue(Walk& walk, const FittedPlan& fitted, Reader reader);

    // Appends the walk's next items while there is room.
    void Fill();
    void Append(const WalkItem& item);
    // Starts the threads, with `first` the one reading queued.
    void StartThreads(Item& first);
    void Work();
    // Asks the system for the image's first bytes and, when its descriptor will be read at its
    // turn, for that descriptor.
    void StartHead(const QueuedImage& image) const;
    void StartDescriptor(const QueuedImage& image) const;

    Walk& walk_;
    const size_t mostFoldersAhead_;
    const ReadingPlan plan_;
    const Reader reader_;
    const size_t mostItems_;
    const size_t mostReadings_;

    // The command's thread alone appends and takes. The front item is the one being described.
    std::deque<Item> items_;
    bool frontTaken_ = false;
    size_t readingsQueued_ = 0;  // items with a job
    bool noThreads_ = false;     // the system refused every thread: images are read at their turn

    std::mutex mutex_;
    std::condition_variable workWaiting_;  // a reading to run, or the end
    std::condition_variable jobDone_;
    std::deque<Job*> waiting_;  // not started yet, oldest first
    bool ending_ = false;
    std::atomic<bool> abandon_{false};  // set when the queue ends with readings running
    std::vector<std::thread> threads_;
};

}  // namespace pixanote
