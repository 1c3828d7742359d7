#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "descriptor/load_tga_texture.h"
#include "platform/file_system.h"

namespace pixanote {

// The most threads a scan reads with. Each reading holds at most one buffer of kTgaChunkBytes,
// so memory stays bounded on any machine, and a disk's queue is well fed long before this.
inline constexpr unsigned kMostReadingJobs = 16;

// How many threads a scan reads with when asked for `jobs`: 0 means one per processor the
// process may use; the answer is from 1 (no thread but the command's) to kMostReadingJobs.
unsigned ReadingJobsFor(unsigned jobs);

// What an image needs read before it can be described.
enum class ImageReading { Jpg, Tga };

// What was read of one image ahead of its turn.
struct ReadAheadResult {
    std::string path;  // as the log shows it
    // The file's stamp just before it was read; none when no regular file stood there. The
    // reading counts only while the file still has this stamp at the image's turn.
    std::optional<fs::FileStamp> stamp;
    bool unstamped = false;      // the stamp could not be taken: the reading never counts
    TgaReading tga;              // for a TGA
    bool jpegAccepted = false;   // for a JPG: JpegFileAccepted's answer
    std::exception_ptr failure;  // for a JPG: what the check raised, for the image's turn
};

// Reads the next images of a walk on a few threads of its own while the command's thread
// describes them in order: the TGA inspection (ReadTga) and the JPEG header check
// (JpegFileAccepted), which touch nothing but the file. Cold, the reads wait on the disk: so each
// thread, as it begins a reading, also asks the system to start reading the first bytes of the
// next few images waiting (fs::StartReadingIn: into the cache and nowhere else), and, when the
// descriptor beside each image will be read at its turn, that descriptor, so that the command's
// thread does not wait for each descriptor in turn, one small read at a time. Nothing is shown from
// these threads; the command's thread takes each result at the image's turn, in the order they were
// queued. At most `window` images are queued and not yet taken, and at most one reading a thread
// runs at once. The threads start with the first image queued, and end with the object.
class ReadAhead {
public:
    // `threads` at least 2: a scan with one job reads on its own thread, with no pool. With
    // `startDescriptors`, each reading also starts reading in the descriptor beside its image.
    ReadAhead(unsigned threads, bool tellAllZeroAlpha, bool startDescriptors);
    ~ReadAhead();  // drops what is left (see Drop) and joins the threads
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // How many more images may be queued now.
    size_t Room() const { return window_ - inOrder_.size(); }
    // Queues the reading of the image `name` in `folder`, which must stay held, and not move,
    // until the reading is taken or dropped.
    void Queue(ImageReading kind, std::string path, const fs::Folder& folder,
               std::string_view name);
    // The oldest reading queued and not yet taken, once it is done.
    ReadAheadResult Take();
    // Forgets every reading not yet taken: those waiting never run, those running stop at their
    // next read; returns once no thread works on any of them.
    void Drop();

private:
    struct Job {
        ImageReading kind;
        std::string name;
        const fs::Folder* folder;
        ReadAheadResult result;
        bool done = false;
        bool headStarted = false;  // its first bytes and its descriptor are asked for
        unsigned heldBy = 0;       // threads asking for them now: it is not taken meanwhile
    };

    void Work();
    void Run(Job& job, bool headStarted) const;
    // Asks the system for the image's first bytes and, with startDescriptors, its descriptor.
    void StartHead(const Job& job) const;
    void StartDescriptor(const Job& job) const;

    const unsigned threadCount_;
    const size_t window_;
    const bool tellAllZeroAlpha_;
    const bool startDescriptors_;
    // The command's thread alone queues, takes and drops.
    std::deque<std::unique_ptr<Job>> inOrder_;  // queued and not yet taken, oldest first

    std::mutex mutex_;
    std::condition_variable workWaiting_;  // a job to run, or the end
    std::condition_variable jobDone_;
    std::deque<Job*> waiting_;  // not yet started, oldest first
    size_t running_ = 0;
    bool ending_ = false;
    std::atomic<bool> abandon_{false};  // set while Drop waits for the readings running

    std::vector<std::thread> threads_;
};

}  // namespace pixanote
