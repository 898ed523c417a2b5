// The download record's callbacks, its failure texts, and the two small dialogs of the URL roads.

#include "mainframe/download.h"
#include "mainframe/ui/download_dialog.h"
#include "platform/main_messages.h"
#include "mainframe/ui/open_url_dlg.h"
#include "platform/messages.h"
#include "sdk/lngx/lngx.h"

#include <QApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

// Empty calls come in two kinds. A null pointer with 1 * 4 bytes stores nothing but still reports
// 4, because libcurl takes any return that differs from the byte count as a write error. A size of
// 0 makes the byte count itself 0.
TEST(Download, WriteCallbackAppendsAndIgnoresEmptyCalls) {
    DownloadTransfer t;
    char data[] = "abcdef";
    EXPECT_EQ(DownloadWriteCallback(nullptr, 1, 4, &t), 4u);
    EXPECT_EQ(DownloadWriteCallback(data, 0, 4, &t), 0u);
    EXPECT_TRUE(t.buffer.empty());
    // Two calls fill the buffer to 4 and then to 6 bytes. The comparison below proves the second
    // piece lands behind the first.
    EXPECT_EQ(DownloadWriteCallback(data, 2, 2, &t), 4u);
    EXPECT_EQ(DownloadWriteCallback(data + 4, 1, 2, &t), 2u);
    ASSERT_EQ(t.buffer.size(), 6u);
    EXPECT_EQ(std::memcmp(t.buffer.data(), "abcdef", 6), 0);
}

TEST(Download, WriteCallbackRefusesGrowthPastTheLimitAndDropsWhatItHad) {
    DownloadTransfer t;
    t.limit = 8;
    char data[8] = {};
    EXPECT_EQ(DownloadWriteCallback(data, 1, 8, &t), 8u); // exactly the limit fits
    EXPECT_FALSE(t.tooLarge);
    // The ninth byte is refused with 0, which libcurl turns into a write error that ends the
    // transfer. The tooLarge flag keeps the real reason, and the 8 bytes already held are dropped.
    EXPECT_EQ(DownloadWriteCallback(data, 1, 1, &t), 0u);
    EXPECT_TRUE(t.tooLarge);
    EXPECT_TRUE(t.buffer.empty());
    // size * count near the top of size_t must not wrap around the check.
    DownloadTransfer huge;
    // The array holds only 8 bytes, so the refusal has to come before anything is copied.
    // Otherwise the call would read far past its end.
    EXPECT_EQ(DownloadWriteCallback(data, SIZE_MAX / 2 + 1, 1, &huge), 0u);
    EXPECT_TRUE(huge.tooLarge);
}

TEST(Download, ProgressCallbackCancelsAndRefusesAnnouncedOversize) {
    DownloadTransfer t;
    t.limit = 1000;
    // libcurl passes a total of 0 while the size is unknown, so 0 has to let the transfer go on.
    EXPECT_EQ(DownloadProgressCallback(&t, 0, 0, 0, 0), 0);
    EXPECT_EQ(DownloadProgressCallback(&t, 1000, 10, 0, 0), 0);
    // Only 10 bytes have arrived, but the announced total of 1001 is already over the limit of
    // 1000. A non-zero return makes libcurl abort, so the rest is not fetched.
    EXPECT_EQ(DownloadProgressCallback(&t, 1001, 10, 0, 0), -1);
    EXPECT_TRUE(t.tooLarge);
    DownloadTransfer cancelled;
    cancelled.cancel = 1;
    EXPECT_NE(DownloadProgressCallback(&cancelled, 100, 10, 0, 0), 0);
    // A cancel also aborts, but must not look like an oversize download, since the failure text
    // depends on the flag.
    EXPECT_FALSE(cancelled.tooLarge);
}

TEST(Download, PercentUsesWideArithmetic) {
    EXPECT_EQ(DownloadPercent(50, 200), 25);
    EXPECT_EQ(DownloadPercent(200, 200), 100);
    // A total of 0 gives 0 percent instead of a division by zero.
    EXPECT_EQ(DownloadPercent(0, 0), 0);
    const std::int64_t big = std::int64_t(1) << 40; // downloaded * 100 overflows 32 bits
    EXPECT_EQ(DownloadPercent(big / 2, big), 50);
}

TEST(Download, FailureTextsFollowTheResult) {
    DownloadTransfer t;
    EXPECT_TRUE(DownloadFailureText(t).isEmpty());
    t.result = kDownloadAborted;
    EXPECT_TRUE(DownloadFailureText(t).isEmpty()); // the user's own cancel
    t.result = CURLE_COULDNT_RESOLVE_HOST;
    EXPECT_EQ(DownloadFailureText(t), QString::fromUtf8(curl_easy_strerror(CURLE_COULDNT_RESOLVE_HOST)));
    t.result = kDownloadHttpError;
    t.httpStatus = 403;
    EXPECT_TRUE(DownloadFailureText(t).endsWith(QStringLiteral("(HTTP 403)")));
    t.result = kDownloadWriteError;
    t.limit = std::size_t(512) << 20;
    // With this flag the write error gets the text for oversize downloads. The limit fills %1: 512
    // * 2^20 bytes reads as 512 MB.
    t.tooLarge = true;
    lngx_load_text_for_testing(QStringLiteral("ids_downloadtoolarge = larger than %1\n"));
    EXPECT_TRUE(DownloadFailureText(t).contains(QStringLiteral("512 MB")));
}

TEST(Download, DialogFollowsTheWorkersMessagesAndCancelSetsTheFlag) {
    auto t = std::make_shared<DownloadTransfer>();
    {
        CDlGetProgressDlg dialog(t);
        EXPECT_EQ(t->dialog, &dialog);
        auto* bar = dialog.findChild<QProgressBar*>(QStringLiteral("1169"));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->maximum(), 100);
        // The first number is the percentage, and a 0 after it means the download is still
        // running. A 1 there, as sent below, closes the dialog as rejected and sets the cancel
        // flag.
        SendScopeMessage(&dialog, msg::MSG_DOWNLOAD_PROGRESS, DownloadPercent(50, 200), 0);
        EXPECT_EQ(bar->value(), 25);
        EXPECT_EQ(t->cancel.load(), 0);
        SendScopeMessage(&dialog, msg::MSG_DOWNLOAD_PROGRESS, 0, 1);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(t->cancel.load(), 1);
    }
    // Cancel ends the dialog and stops a worker that was never started without waiting.
    auto u = std::make_shared<DownloadTransfer>();
    CDlGetProgressDlg dialog(u);
    auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("2"));
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    EXPECT_EQ(u->cancel.load(), 1);
    EXPECT_FALSE(dialog.WorkerStarted());
}

TEST(OpenUrlDialog, TrimsTheAddressAndBlanksLeaveItEmpty) {
    for (const auto& [typed, expected] : std::vector<std::pair<QString, QString>>{
             {QStringLiteral("  http://example.org/live \t"), QStringLiteral("http://example.org/live")},
             {QStringLiteral("   "), QString()}}) {
        COpenurlDlg dialog;
        dialog.findChild<QLineEdit*>(QStringLiteral("1039"))->setText(typed);
        // exec() blocks in its own event loop, so the click is queued beforehand and runs once
        // that loop starts. A click made before exec() would come too early to end it.
        QTimer::singleShot(0, &dialog,
                           [&dialog] { dialog.findChild<QPushButton*>(QStringLiteral("1"))->click(); });
        EXPECT_EQ(dialog.exec(), QDialog::Accepted);
        // OK is accepted even for blanks, so a caller has to test the address for being empty.
        // QString compares null and empty strings as equal, so either form passes.
        EXPECT_EQ(dialog.address(), expected);
    }
}

} // namespace
