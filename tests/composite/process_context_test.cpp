// A background job's context is freed exactly once, by whoever lets go last, whatever the order of
// the owner closing, the worker completing and a cancel; never while its worker still works on its
// members (the ASan run of scripts/sanitize would see a worker touching freed members).

#include "composite/process_context.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace {

struct Counts {
    std::atomic<int> freed{0};
    std::atomic<bool> release{false};
    std::atomic<bool> working{false};
};

// Works on a member of its own until released, then runs a few more steps over it.
class GatedJob final : public ProcessContextBase {
public:
    explicit GatedJob(Counts& counts) : counts_(counts), samples_(4096, 1) {}
    ~GatedJob() override { ++counts_.freed; }

protected:
    void Process(const std::function<void(int)>& report) override {
        counts_.working = true;
        while (!counts_.release && !cancelled())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // A step under way finishes before the cancel is seen, as a real job's does.
        for (int step = 0; step < 20; ++step) {
            for (int& s : samples_)
                s += step;
            report(step * 5);
            if (cancelled())
                break;
        }
    }

private:
    Counts& counts_;
    std::vector<int> samples_;
};

enum class Event { Close, Complete, Cancel };

bool WaitUntil(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
}

} // namespace

TEST(ProcessContext, FreedOnceInAnyOrderOfCloseCompletionAndCancel) {
    const std::vector<std::vector<Event>> orders = {
        {Event::Complete, Event::Close},
        {Event::Close, Event::Complete},
        {Event::Cancel, Event::Close, Event::Complete},
        {Event::Cancel, Event::Complete, Event::Close},
        {Event::Complete, Event::Cancel, Event::Close},
    };
    for (const std::vector<Event>& order : orders) {
        Counts counts;
        auto job = std::make_shared<GatedJob>(counts);
        std::atomic<int> reports{0};
        ASSERT_TRUE(job->Start([&reports](int) { ++reports; }));
        ASSERT_TRUE(WaitUntil([&] { return counts.working.load(); }));
        std::weak_ptr<GatedJob> watch = job;
        for (const Event event : order) {
            switch (event) {
            case Event::Close:
                job.reset(); // the last outside reference
                break;
            case Event::Cancel:
                if (auto held = watch.lock())
                    held->RequestCancel();
                break;
            case Event::Complete:
                counts.release = true;
                if (auto held = watch.lock()) {
                    EXPECT_TRUE(held->WaitFor(10000));
                }
                break;
            }
        }
        EXPECT_TRUE(WaitUntil([&] { return counts.freed.load() == 1; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(counts.freed.load(), 1);
        EXPECT_GE(reports.load(), 1); // the end (101) is always reported
    }
}
