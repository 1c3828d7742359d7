// The scan's queue with readers, on its own: what becomes of the readings when the scan ends
// while they run, as a failure in describing an earlier image ends it.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "platform/path_rules.h"
#include "scan/image_queue.h"
#include "scan/walk.h"
#include "tests/support/temp_folder.h"

namespace pixanote {
namespace {

using fixtures::TempFolder;
using fixtures::WriteBytes;

// Long enough for any machine to let two threads start; reached only when the queue fails to
// do what the test waits for.
constexpr auto kGuard = std::chrono::seconds(20);

TEST(ImageQueueTest, EndingWithReadingsRunningStopsThemAndStartsNoMore) {
    TempFolder dir;
    for (int i = 0; i < 10; ++i)
        WriteBytes(dir / ("i" + std::to_string(i) + ".tga"), "");
    const ConversionOptions options;
    std::optional<fs::Folder> top = fs::Folder::Open(dir.folderString());
    ASSERT_TRUE(top);
    Walk walk(std::move(*top), dir.folderString(), options);

    std::mutex mutex;
    std::condition_variable changed;
    int started = 0, stopped = 0, readToTheEnd = 0;
    // The first image reads at once; every other reads on, as a large TGA would, until it is
    // told to stop.
    auto reader = [&](const QueuedImage& image, const ReadingPlan&,
                      const std::atomic<bool>& abandon, ImageRead&) {
        {
            std::lock_guard lock(mutex);
            ++started;
        }
        changed.notify_all();
        if (path::FileNamePart(image.place.path) == "i0.tga")
            return;
        const auto giveUp = std::chrono::steady_clock::now() + kGuard;
        while (!abandon && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::lock_guard lock(mutex);
        ++(abandon ? stopped : readToTheEnd);
    };
    {
        ImageQueue queue(walk, ReadingPlan{.threads = 2}, reader);
        const std::optional<ImageQueue::Turn> first = queue.Next();
        ASSERT_TRUE(first);
        EXPECT_EQ(path::FileNamePart(first->image.place.path), "i0.tga");
        // Both threads are in a reading now: one took i1, the other i2 after i0.
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, kGuard, [&] { return started == 3; }));
    }  // the scan ends here, with i1 and i2 being read and seven readings waiting
    EXPECT_EQ(started, 3) << "a reading waiting when the scan ended started after it";
    EXPECT_EQ(stopped, 2);
    EXPECT_EQ(readToTheEnd, 0) << "a reading running when the scan ended was not stopped";
}

}  // namespace
}  // namespace pixanote
