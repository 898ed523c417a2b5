// The download record's callbacks, its failure texts, and the two small dialogs of the URL roads.

#include "files/network/download.h"
#include "files/ui/download_dialog.h"
#include "files/ui/open_url_dlg.h"
#include "platform/main_messages.h"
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

// libcurl treats a return value other than size * count as a failed write and ends the transfer.
// An empty call must therefore report what it was offered: null data with 1 * 4 answers 4, and 0 *
// 4 answers 0. Neither stores a byte.
TEST(Download, WriteCallbackAppendsAndIgnoresEmptyCalls) {
    DownloadTransfer t;
    char data[] = "abcdef";
    EXPECT_EQ(DownloadWriteCallback(nullptr, 1, 4, &t), 4u);
    EXPECT_EQ(DownloadWriteCallback(data, 0, 4, &t), 0u);
    EXPECT_TRUE(t.buffer.empty());
    // Two elements of two bytes bring "abcd", then the pointer moves by 4 and 1 * 2 brings "ef".
    // The terminator of data is not sent, so six bytes are expected.
    EXPECT_EQ(DownloadWriteCallback(data, 2, 2, &t), 4u);
    EXPECT_EQ(DownloadWriteCallback(data + 4, 1, 2, &t), 2u);
    ASSERT_EQ(t.buffer.size(), 6u);
    // Take moves the bytes out of the buffer. The length is asserted before memcmp, so a short
    // result ends the test instead of being read past its end.
    const std::vector<std::uint8_t> bytes = t.buffer.Take();
    ASSERT_EQ(bytes.size(), 6u);
    EXPECT_EQ(std::memcmp(bytes.data(), "abcdef", 6), 0);
}

TEST(Download, WriteCallbackRefusesGrowthPastTheLimitAndDropsWhatItHad) {
    DownloadTransfer t;
    t.limit = 8;
    char data[8] = {};
    EXPECT_EQ(DownloadWriteCallback(data, 1, 8, &t), 8u); // exactly the limit fits
    EXPECT_FALSE(t.tooLarge);
    // The ninth byte exceeds the limit of 8. Answering 0 for one offered byte makes libcurl stop,
    // tooLarge keeps the reason for the failure text, and the eight stored bytes are given up
    // because a cut-off file is of no use.
    EXPECT_EQ(DownloadWriteCallback(data, 1, 1, &t), 0u);
    EXPECT_TRUE(t.tooLarge);
    EXPECT_TRUE(t.buffer.empty());
    // size * count near the top of size_t must not wrap around the check.
    DownloadTransfer huge;
    // Only eight bytes stand behind data, so the refusal has to come from the arithmetic alone,
    // before anything is copied.
    EXPECT_EQ(DownloadWriteCallback(data, SIZE_MAX / 2 + 1, 1, &huge), 0u);
    EXPECT_TRUE(huge.tooLarge);
}

// libcurl passes the announced total first and the bytes received so far second, and aborts the
// transfer on a nonzero return. That lets a transfer be refused by its announced size before the
// buffer fills.
TEST(Download, ProgressCallbackCancelsAndRefusesAnnouncedOversize) {
    DownloadTransfer t;
    t.limit = 1000;
    // A total of 0 means that no size is known yet, so the transfer has to go on; the write
    // callback still guards the limit.
    EXPECT_EQ(DownloadProgressCallback(&t, 0, 0, 0, 0), 0);
    EXPECT_EQ(DownloadProgressCallback(&t, 1000, 10, 0, 0), 0);
    // With a limit of 1000 an announced 1000 passes and 1001 is refused, although only 10 bytes
    // have come in.
    EXPECT_EQ(DownloadProgressCallback(&t, 1001, 10, 0, 0), -1);
    EXPECT_TRUE(t.tooLarge);
    DownloadTransfer cancelled;
    cancelled.cancel = 1;
    EXPECT_NE(DownloadProgressCallback(&cancelled, 100, 10, 0, 0), 0);
    // A cancel also ends the transfer, but tooLarge has to stay false so that the user's own
    // cancel is not reported as an oversized file.
    EXPECT_FALSE(cancelled.tooLarge);
}

TEST(DownloadBuffer, RefusedAnswersNeverTakeMoreThanTheLimit) {
    // Pieces of every size, as a server may send them; the buffer never reserves past the limit.
    for (const std::size_t piece :
         {std::size_t(1), std::size_t(1000), std::size_t(16384), std::size_t(3) << 20}) {
        SCOPED_TRACE(piece);
        // The limit is 10 MiB, or 10485760 bytes. Pieces of 16384 fill it exactly after 640 calls,
        // while with 3 MiB pieces three fit (9 MiB) and the fourth is refused whole.
        const std::size_t limit = std::size_t(10) << 20;
        DownloadBuffer buffer(limit);
        std::vector<std::uint8_t> sent;
        std::vector<std::uint8_t> data(piece);
        std::size_t peak = 0;
        for (std::size_t n = 0;; ++n) {
            // The fill value changes from piece to piece (0, 7, 14 and so on, modulo 256), so a
            // lost or swapped neighbour shows up in the final comparison.
            std::fill(data.begin(), data.end(), std::uint8_t(n * 7));
            if (!buffer.Append(data.data(), data.size()))
                break;
            // The expected bytes grow only after an accepted Append; a refused piece must leave no
            // part of itself in the buffer.
            sent.insert(sent.end(), data.begin(), data.end());
            peak = std::max(peak, buffer.reserved());
            if (piece == 1 && sent.size() > 300000)
                break; // byte by byte to the limit takes too long; the growth is already seen
        }
        EXPECT_LE(peak, limit);
        EXPECT_EQ(buffer.size(), sent.size());
        // Take returns the contents in the order of arrival and also gives up the reservation,
        // which is why both size and reserved are zero afterwards.
        EXPECT_EQ(buffer.Take(), sent);
        EXPECT_TRUE(buffer.empty());
        EXPECT_EQ(buffer.reserved(), 0u);
    }
}

TEST(DownloadBuffer, ExactlyTheLimitFitsAndOneByteMoreDoesNot) {
    DownloadBuffer buffer(100);
    const std::vector<std::uint8_t> data(100, 5);
    EXPECT_TRUE(buffer.Append(data.data(), 60));
    EXPECT_TRUE(buffer.Append(data.data(), 40));
    EXPECT_FALSE(buffer.Append(data.data(), 1));
    // A refused Append leaves the earlier 100 bytes in place. Dropping them is done on the path of
    // the write callback, not by the buffer.
    EXPECT_EQ(buffer.size(), 100u);
    EXPECT_LE(buffer.reserved(), 100u);
    // Adding SIZE_MAX to the 100 stored bytes would wrap to 99, which is below the limit, so a
    // check on the plain sum would let it through.
    EXPECT_FALSE(buffer.Append(data.data(), SIZE_MAX)); // no wrap-around in the check
}

// The percentage is downloaded * 100 / total, for example 50 * 100 / 200 = 25. A total of 0 gives
// 0 instead of a division by zero.
TEST(Download, PercentUsesWideArithmetic) {
    EXPECT_EQ(DownloadPercent(50, 200), 25);
    EXPECT_EQ(DownloadPercent(200, 200), 100);
    EXPECT_EQ(DownloadPercent(0, 0), 0);
    const std::int64_t big = std::int64_t(1) << 40; // downloaded * 100 overflows 32 bits
    EXPECT_EQ(DownloadPercent(big / 2, big), 50);
}

TEST(Download, FailureTextsNameTheAddressAndTheCauseInPlainWords) {
    // The test brings its own short texts, so the expected sentences don't depend on a
    // translation. The outer text takes the address as %1 and the cause as %2.
    lngx_load_text_for_testing(QStringLiteral("ids_downloadfailed = %1 failed: %2\n"
                                              "ids_downloadempty = nothing came\n"
                                              "ids_downloadtoolarge = larger than %1\n"
                                              "ids_downloadcause_notweb = not a web address\n"
                                              "ids_downloadcause_redirects = endless redirections\n"
                                              "ids_downloadcause_timeout = no answer\n"
                                              "ids_downloadcause_unreachable = unreachable\n"
                                              "ids_downloadcause_refused = refused %1\n"
                                              "ids_downloadcause_broken = broken off\n"
                                              "ids_downloadcause_identity = unverified\n"
                                              "ids_downloadcause_other = failed\n"));
    // One finished transfer and its expected sentence. The field result holds either a libcurl
    // code or one of the kDownload values, since both arrive through the same member.
    struct Case {
        int result;
        long httpStatus;
        bool tooLarge, empty;
        const char* said; // after "<address> failed: "; none: nothing is said
    };
    const Case cases[] = {
        {kDownloadOk, 0, false, false, nullptr},         // a file arrived
        {kDownloadAborted, 0, false, true, nullptr},     // the user's own cancel
        {kDownloadOk, 200, false, true, "nothing came"}, // done, but no byte arrived
        {kDownloadWriteError, 200, true, true, "larger than 512 MB"},
        {CURLE_UNSUPPORTED_PROTOCOL, 0, false, true, "not a web address"},
        {CURLE_TOO_MANY_REDIRECTS, 302, false, true, "endless redirections"},
        {CURLE_OPERATION_TIMEDOUT, 200, false, true, "no answer"},
        {CURLE_COULDNT_RESOLVE_HOST, 0, false, true, "unreachable"},
        {CURLE_COULDNT_CONNECT, 0, false, true, "unreachable"},
        {kDownloadHttpError, 403, false, true, "refused 403"},
        {CURLE_PARTIAL_FILE, 200, false, true, "broken off"},
        {CURLE_PEER_FAILED_VERIFICATION, 0, false, true, "unverified"},
        {CURLE_SEND_ERROR, 0, false, true, "failed"},
    };
    for (const Case& c : cases) {
        DownloadTransfer t;
        t.url = "http://127.0.0.1:9/x.png";
        t.result = c.result;
        t.httpStatus = c.httpStatus;
        t.tooLarge = c.tooLarge;
        // The limit is 512 * 1048576 bytes, which the text for an oversized file has to show as
        // "512 MB".
        t.limit = std::size_t(512) << 20;
        const std::uint8_t byte = 1;
        // A single byte is enough to tell a file that arrived from a transfer that ended well but
        // empty; both carry kDownloadOk.
        if (!c.empty)
            t.buffer.Append(&byte, 1);
        const QString text = DownloadFailureText(t);
        if (!c.said) {
            EXPECT_TRUE(text.isEmpty()) << c.result;
            continue;
        }
        EXPECT_EQ(text, QStringLiteral("http://127.0.0.1:9/x.png failed: ") + QString::fromLatin1(c.said))
            << c.result;
        // The sentence for the user must not contain libcurl's own wording, whatever the code.
        EXPECT_FALSE(text.contains(CurlErrorText(c.result))) << "libcurl's words go to the log";
    }
}

TEST(Download, DialogFollowsTheWorkersMessagesAndCancelSetsTheFlag) {
    auto t = std::make_shared<DownloadTransfer>();
    {
        // The constructor enters the dialog in the shared record, which gives the worker a target
        // for its messages. The inner block ends the dialog's life before the second part begins.
        CDlGetProgressDlg dialog(t);
        EXPECT_EQ(t->dialog, &dialog);
        // The controls carry their numeric ids as object names, so findChild looks them up by that
        // text.
        auto* bar = dialog.findChild<QProgressBar*>(QStringLiteral("1169"));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->maximum(), 100);
        SendScopeMessage(&dialog, msg::MSG_DOWNLOAD_PROGRESS, DownloadPercent(50, 200), 0);
        EXPECT_EQ(bar->value(), 25);
        EXPECT_EQ(t->cancel.load(), 0);
        // A last argument of 1 reports the end instead of a percentage. The dialog closes as
        // rejected and sets the cancel flag on the way out.
        SendScopeMessage(&dialog, msg::MSG_DOWNLOAD_PROGRESS, 0, 1);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(t->cancel.load(), 1);
    }
    // Cancel ends the dialog and stops a worker that was never started without waiting.
    auto u = std::make_shared<DownloadTransfer>();
    // A fresh record is needed because the first one already has its cancel flag set.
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
        // exec blocks until the dialog closes, so the click is queued first and runs once the
        // dialog's event loop turns. With the dialog as context the timer can't fire after it is
        // gone.
        QTimer::singleShot(0, &dialog,
                           [&dialog] { dialog.findChild<QPushButton*>(QStringLiteral("1"))->click(); });
        // Blank input is still accepted; an empty address is the only sign of it, so callers have
        // to check for that.
        EXPECT_EQ(dialog.exec(), QDialog::Accepted);
        EXPECT_EQ(dialog.address(), expected);
    }
}

} // namespace
