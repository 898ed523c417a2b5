/*
 * Checks the queue that hands captured frames to background writer threads, and the functions that
 * write one job to disk. The queue takes three hooks, for the processor count, the available
 * memory and the write itself, so a test can fix the machine it seems to run on and hold or
 * replace the writing. Jobs go in through Enqueue or QueueSaveJob, and a test calls
 * WaitUntilWritten or Drain, or lets the queue go out of scope, before it looks at the results.
 * Whatever a write hook touches is shared with the writers and has to be locked and outlive the
 * queue.
 */
#include "files/queue_save_job.h"
#include "files/save_job_writer.h"
#include "files/save_queue.h"
#include "sdk/imagefile/fotrix.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>

namespace {

constexpr std::uint64_t kGiB = std::uint64_t(1) << 30;

SaveJob JobNamed(const QString& path) {
    SaveJob job;
    job.path = path;
    return job;
}

// A write that holds every writer until released, so that jobs stay waiting.
class HeldWrites {
public:
    void Write(const SaveJob& job) {
        std::unique_lock lock(mutex_);
        // The predicate covers spurious wakeups and also writes that start after Release: open_
        // stays true, so they pass at once.
        released_.wait(lock, [this] { return open_; });
        written_.insert(job.path);
    }
    void Release() {
        {
            // The flag changes under the mutex so that a writer between its check and its sleep
            // cannot miss the notification and wait for ever.
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        released_.notify_all();
    }
    std::set<QString> Written() {
        std::lock_guard lock(mutex_);
        return written_;
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool open_ = false;
    std::set<QString> written_;
};

} // namespace

TEST(SaveQueueTest, WritersFollowTheProcessorCount) {
    const struct { int processors, writers; } table[] = {{1, 1}, {8, 1}, {9, 2}, {12, 2}, {13, 3}, {64, 3}};
    for (const auto& row : table) {
        EXPECT_EQ(SaveWriterCountFor(row.processors), row.writers) << row.processors;
        SaveQueue queue({[&row] { return row.processors; }, [] { return std::optional(2 * kGiB); }, {}});
        EXPECT_EQ(queue.WriterCount(), 0) << "no writer before the first job";
        // The count follows the processors, not the jobs: these two jobs start three writers at 13
        // processors but only one at 8.
        queue.Enqueue(JobNamed(QStringLiteral("a")));
        queue.Enqueue(JobNamed(QStringLiteral("b")));
        EXPECT_EQ(queue.WriterCount(), row.writers) << row.processors;
    }
}

TEST(SaveQueueTest, ShortMemoryRefusesTheFifthWaitingJob) {
    // From one GiB up even 4 or 100 waiting jobs leave room; below it, or when the amount is
    // unknown, there is room at 3 waiting jobs but not at 4.
    const struct {
        std::optional<std::uint64_t> available;
        std::size_t waiting;
        bool room;
    } table[] = {
        {2 * kGiB, 100, true}, {kGiB, 4, true},         {kGiB - 1, 3, true},
        {kGiB - 1, 4, false},  {std::nullopt, 3, true}, {std::nullopt, 4, false},
    };
    for (const auto& row : table)
        EXPECT_EQ(SaveQueueRoomFor(row.available, row.waiting), row.room) << row.waiting;

    // Through the queue, with the one writer held on its first job.
    std::atomic<std::uint64_t> available = 512ull << 20;
    // Declared before the queue, whose writer calls into it, so that it is destroyed after the
    // queue.
    HeldWrites held;
    SaveQueue queue({[] { return 8; }, [&] { return std::optional<std::uint64_t>(available.load()); },
                     [&](const SaveJob& job) { held.Write(job); }});
    queue.Enqueue(JobNamed(QStringLiteral("in hand")));
    // The writer must have taken the first job before the counting starts. Still waiting, that job
    // would use up one of the four places and the last HasRoom in the loop would fail.
    ASSERT_TRUE(testsupport::WaitFor([&] { return queue.Waiting() == 0 && queue.Unfinished() == 1; }));
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(queue.HasRoom()) << i;
        queue.Enqueue(JobNamed(QString::number(i)));
    }
    EXPECT_FALSE(queue.HasRoom());
    available = 3 * kGiB;
    EXPECT_TRUE(queue.HasRoom()) << "ample memory takes any number";
    // Has to come before WaitUntilWritten, which would otherwise block for ever on the held
    // writer.
    held.Release();
    queue.WaitUntilWritten();
    EXPECT_EQ(held.Written().size(), 5u);
}

TEST(SaveQueueTest, ExitWritesEveryWaitingJobAndTellsTheUser) {
    HeldWrites held;
    SaveQueue queue({[] { return 16; }, [] { return std::optional(2 * kGiB); },
                     [&](const SaveJob& job) { held.Write(job); }});
    for (int i = 0; i < 12; ++i)
        queue.Enqueue(JobNamed(QString::number(i)));
    std::vector<std::size_t> notices;
    // Drain blocks this thread until the jobs are written, so another thread has to let the
    // writers go. The pause leaves Drain time to give its first notice while all twelve are
    // unfinished.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        held.Release();
    });
    queue.Drain([&](std::size_t unfinished) { notices.push_back(unfinished); });
    // Joined before the checks that can return early, because destroying a std::thread that is
    // still joinable ends the program.
    release.join();
    EXPECT_EQ(held.Written().size(), 12u) << "no waiting frame is lost";
    ASSERT_GE(notices.size(), 2u);
    EXPECT_EQ(notices.front(), 12u);
    EXPECT_EQ(notices.back(), 0u);
    EXPECT_EQ(queue.WriterCount(), 0);
    EXPECT_FALSE(queue.Enqueue(JobNamed(QStringLiteral("late")))) << "a drained queue takes nothing";
}

TEST(SaveQueueTest, WritersReportFailuresOnlyThroughTheReporter) {
    std::vector<QString> failed;
    std::mutex lock;
    // A direct connection runs the slot on the thread that sends the signal, so it needs no event
    // loop here, but the vector needs the lock.
    const QMetaObject::Connection reporter = QObject::connect(
        &TheSaveFailures(), &SaveFailures::failed, &TheSaveFailures(),
        [&](const QString& path, int) {
            std::lock_guard guard(lock);
            failed.push_back(path);
        },
        Qt::DirectConnection);
    {
        SaveQueue queue({[] { return 1; }, [] { return std::optional(2 * kGiB); }, &WriteOrReportSaveJob});
        SaveJob job = JobNamed(QStringLiteral("/nonexistent-folder/x.png"));
        job.image = std::make_shared<const PackedDib>(PackedDib::Create(8, 8, 24));
        queue.Enqueue(job);
    }
    // The slot holds references to locals of this test, so it must be cut off before they go.
    QObject::disconnect(reporter);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed.front(), QStringLiteral("/nonexistent-folder/x.png"));
}

TEST(SaveQueueTest, QueuedFramesAreWrittenWithTheirCaptureLog) {
    QTemporaryDir dir;
    CaptureNaming naming;
    naming.extension = QStringLiteral("png");
    naming.nameStyle = 6;
    SaveQueue queue({[] { return 13; }, [] { return std::optional(2 * kGiB); },
                     [](const SaveJob& job) { ASSERT_TRUE(WriteSaveJob(job)) << job.path.toStdString(); }});
    SaveJobSettings settings;
    settings.timestampLog = true;
    for (std::uint32_t i = 1; i <= 4; ++i) {
        QueuedFrame frame;
        frame.image = PackedDib::Create(32, 24, 24);
        frame.image.topRow(0)[0] = std::uint8_t(i * 40);
        frame.metadata.TimeStamp = i == 4 ? 0 : 1000000ull * i; // no stamp: no line
        frame.metadata.FrameCounter = i;
        frame.sequence = i;
        frame.folder = dir.path();
        EXPECT_FALSE(QueueSaveJob(std::move(frame), settings, queue, naming).isEmpty());
    }
    queue.WaitUntilWritten();
    for (const char* name : {"0001.png", "0002.png", "0003.png", "0004.png"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(QFile::exists(path)) << name;
        if (testsupport::HaveTool("identify")) {
            QProcess identify;
            identify.start(QStringLiteral("identify"),
                           {QStringLiteral("-format"), QStringLiteral("%w %h"), path});
            ASSERT_TRUE(identify.waitForFinished());
            EXPECT_EQ(identify.readAllStandardOutput(), QByteArray("32 24")) << name;
        }
    }
    QFile log(dir.filePath(QStringLiteral("timestamp.txt")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The log ends its lines with CR LF: splitting at LF leaves the CR in place and an empty piece
    // after the last line. Sorting as text gives time order because the three stamps all have
    // seven digits.
    QList<QByteArray> lines = log.readAll().split('\n');
    lines.removeAll(QByteArray());
    std::sort(lines.begin(), lines.end()); // several writers finish in any order
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QByteArray("1000000\t1\t0001.png\r"));
    EXPECT_EQ(lines[2], QByteArray("3000000\t3\t0003.png\r"));
}

TEST(SaveQueueTest, WritersChooseTheRoadByModeFormatAndName) {
    QTemporaryDir dir;
    const auto mosaic = [] { return PackedDib::Create(8, 6, 12, kFourCC_RGGB); };
    const auto colour = [] { return PackedDib::Create(8, 6, 24); };
    const struct {
        const char* name;
        bool astronomy;
        SaveJobFormat format;
        bool raw;
        const char* firstBytes; // what the written file starts with
    } table[] = {
        {"raw.png", true, SaveJobFormat::Raw, true, "SIMPLE"}, // a raw frame in astronomy mode is FITS
        {"colour.fits", true, SaveJobFormat::Rgb24, false, "SIMPLE"},
        {"colour.png", true, SaveJobFormat::Rgb24, false, "\x89PNG"},
        {"colour.tif", false, SaveJobFormat::Rgb24, false, "II*"},
    };
    for (const auto& row : table) {
        SaveJob job = JobNamed(dir.filePath(QString::fromLatin1(row.name)));
        job.image = std::make_shared<const PackedDib>(row.raw ? mosaic() : colour());
        job.format = row.format;
        job.settings.astronomyMode = row.astronomy;
        const int id = Fotrix_FormatOfExtension(QFileInfo(job.path).suffix().toStdU16String());
        // The lookup may give a number that is not positive; the job then carries format 0 and
        // gets no encoder options.
        job.fileInfo.FormatId = std::max(id, 0);
        if (id > 0)
            SetInfoEncoderOptions(job.fileInfo, iopt_get_default(id));
        ASSERT_TRUE(WriteSaveJob(job)) << row.name;
        QFile file(job.path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << row.name;
        // Eight bytes cover the longest expected start, SIMPLE. The content is checked and not the
        // extension, since raw.png has to begin like a FITS file.
        EXPECT_TRUE(file.read(8).startsWith(row.firstBytes)) << row.name;
    }
}
