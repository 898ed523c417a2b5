// The job a window hands to the focus-stacking service: its owner may let it go as soon as it has
// ended, while the service's thread is still on its way out of the job's last report.
#include "composite/edf_background_job.h"
#include "composite/edf_service.h"
#include "composite/edf_wizard_choice.h"
#include "edf_scenes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

using namespace edftest;

class EdfBackgroundJobLifetime : public ::testing::Test {
protected:
    void SetUp() override { edf_dispatcher_start(); }
    void TearDown() override { edf_dispatcher_stop(); }
};

// The owner drops the job while the service is still in its final progress report: the job must
// outlive that report (before, the report and the notification after the end ran on a destroyed job).
TEST_F(EdfBackgroundJobLifetime, OutlivesTheServicesLastReport) {
    const cv::Mat sharp = SharpPattern(96, 72, 3);
    std::vector<PackedDib> images;
    images.push_back(FromMat(sharp));
    images.push_back(FromMat(sharp));
    std::vector<const PackedDib*> sources{&images[0], &images[1]};
    EdfWizardChoice choice;
    choice.method = Maximum;
    choice.align = EdfAlignNone;
    std::shared_ptr<EdfBackgroundJob> job = EdfBackgroundJob::ForImages(sources, choice);

    std::promise<void> inLastReport, leaveReport;
    std::shared_future<void> mayLeave = leaveReport.get_future().share();
    std::atomic<bool> reportReturned{false};
    ASSERT_TRUE(job->Start([&inLastReport, mayLeave, &reportReturned](int percent) {
        if (percent <= 100)
            return;
        inLastReport.set_value();
        mayLeave.wait();
        reportReturned = true;
    }));
    inLastReport.get_future().wait();
    ASSERT_TRUE(job->WaitFor(0)); // the job has ended, as its owner sees it

    std::promise<void> destroyed;
    std::future<void> destroyedNow = destroyed.get_future();
    std::thread owner([&job, &destroyed] {
        job.reset();
        destroyed.set_value();
    });
    // Letting go must wait for the report; it cannot end while the report still runs.
    EXPECT_EQ(destroyedNow.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    leaveReport.set_value();
    destroyedNow.wait();
    owner.join();
    EXPECT_TRUE(reportReturned);
}
