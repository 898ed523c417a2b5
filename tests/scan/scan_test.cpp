// Scanning through SANE's test device: pages equal what SANE's own scanimage writes for the same
// options, the feeder, cancel, failures, and the checks on what a scanner announces.

#include "scan/scan_acquisition.h"
#include "support/sane_reader_deferred_cancel.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Points SANE at a private configuration whose only backend is its test device, so no real scanner
// can be met. SetUp rewrites the list before each test, so a test that empties it does not disturb
// the next one.
class ScanSessionTest : public ::testing::Test {
protected:
    void SetUp() override { UseDevices("test\n"); }
    // The directory is static because the process keeps the first path SANE read; only the file's
    // contents may change between tests. A failed assertion leaves this function alone, but when
    // it was called from SetUp gtest then skips the test body.
    void UseDevices(const QByteArray& dllConf) {
        // SANE reads SANE_CONFIG_DIR once a process; dll.conf in it at every start.
        static QTemporaryDir config;
        QFile f(config.filePath(QStringLiteral("dll.conf")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // An empty list leaves a file without a backend, which is how a test gets a machine
        // without scanners. The file is closed before anything opens SANE, so that no text stays
        // behind in Qt's buffer.
        f.write(dllConf);
        f.close();
        qputenv("SANE_CONFIG_DIR", config.path().toUtf8());
    }
};

// A PNM file as scanimage writes it: its kind, size, largest value and samples.
struct Pnm {
    QByteArray kind;
    // A bitmap (P4) has no largest value in its header, so maxValue stays 1 for it. Width 0 marks
    // output that held no picture.
    int width = 0, height = 0, maxValue = 1;
    QByteArray samples;
};

// Reads the header as words parted by white space: three for P4 (kind, width, height), four
// otherwise. From "P6 79 59 255" it takes 79 by 59 and a largest value of 255, then hands over the
// rest as samples. Empty or cut input ends the loop early and leaves the remaining fields at their
// defaults.
Pnm ReadPnm(const QByteArray& bytes) {
    Pnm p;
    int field = 0;
    qsizetype at = 0;
    const int fields = bytes.startsWith("P4") ? 3 : 4;
    while (field < fields && at < bytes.size()) {
        while (at < bytes.size() && QChar(bytes[at]).isSpace())
            ++at;
        if (at == bytes.size())
            break;
        // The skip stops on the line's end, which the next round passes over as white space. A
        // comment does not count as a field.
        if (bytes[at] == '#') {
            while (at < bytes.size() && bytes[at] != '\n')
                ++at;
            continue;
        }
        qsizetype end = at;
        while (end < bytes.size() && !QChar(bytes[end]).isSpace())
            ++end;
        const QByteArray word = bytes.mid(at, end - at);
        if (field == 0)
            p.kind = word;
        else if (field == 1)
            p.width = word.toInt();
        else if (field == 2)
            p.height = word.toInt();
        else
            p.maxValue = word.toInt();
        at = end;
        ++field;
    }
    // The position is on the one white-space byte that ends the header. Just that byte is skipped:
    // a sample may have the value of a space or line end, and skipping on would shift the whole
    // picture.
    p.samples = bytes.mid(at + 1);
    return p;
}

// The options that the tests share; each test adds its own before or after them. A corner at 40 by
// 30 mm and 50 dpi gives a page of about 79 by 59 pixels, small enough to scan many times.
const ScanOptionValues kPicture = {{QStringLiteral("test-picture"), QStringLiteral("Color pattern")},
                                   {QStringLiteral("resolution"), QStringLiteral("50")},
                                   {QStringLiteral("br-x"), QStringLiteral("40")},
                                   {QStringLiteral("br-y"), QStringLiteral("30")}};

// Runs scanimage and a ScanSession with one list of options and compares the two results pixel by
// pixel. The picture comes from the device itself, so no reference image has to be kept.
TEST_F(ScanSessionTest, PagesEqualWhatScanimageWritesForTheSameOptions) {
    struct Case {
        const char* mode;
        const char* depth;
        // The depth of the page handed to openPage, which differs from the scanned depth for line
        // art: 1 bit a pixel arrives as 8.
        int bitCount;
    };
    for (const Case& c : {Case{"Color", "8", 24}, Case{"Gray", "16", 16}, Case{"Gray", "1", 8}}) {
        SCOPED_TRACE(std::string(c.mode) + c.depth);
        ScanOptionValues values = {{QStringLiteral("mode"), QString::fromLatin1(c.mode)},
                                   {QStringLiteral("depth"), QString::fromLatin1(c.depth)}};
        values.insert(values.end(), kPicture.begin(), kPicture.end());
        QStringList arguments = {QStringLiteral("-d"), QStringLiteral("test:0"),
                                 QStringLiteral("--format=pnm")};
        // Both sides get their options from the same list, so they cannot drift apart. Passing
        // br-x as a width works because the list sets no top left corner: measured from 0, corner
        // and width are the same number.
        for (const auto& [name, value] : values) {
            // scanimage spells the scan area's corner as a width and a height.
            if (name == u"br-x" || name == u"br-y")
                arguments << (name == u"br-x" ? QStringLiteral("-x") : QStringLiteral("-y")) << value;
            else
                arguments << QStringLiteral("--%1=%2").arg(name, value);
        }
        // scanimage has no cure for the test device's reader hang at a page's end (see
        // PageAfterPageEachReadEnds): a run that does not end is killed and tried again.
        QProcess scanimage;
        // After a kill the loop waits for the process to be gone, since a QProcess that still runs
        // cannot be started again. If the third attempt hangs too, the kill shows up as an
        // abnormal exit and the assertion below ends the test.
        for (int attempt = 0; attempt < 3; ++attempt) {
            scanimage.start(QStringLiteral("scanimage"), arguments);
            if (scanimage.waitForFinished(60000))
                break;
            scanimage.kill();
            scanimage.waitForFinished();
        }
        ASSERT_EQ(scanimage.exitStatus(), QProcess::NormalExit);
        const Pnm expected = ReadPnm(scanimage.readAllStandardOutput());
        // The exit status above tells only of a crash or kill. A run that ended by itself without
        // writing a picture is caught here, with scanimage's own message.
        ASSERT_GT(expected.width, 0) << scanimage.readAllStandardError().toStdString();

        ScanSession session;
        ASSERT_TRUE(session.OpenDsm());
        std::vector<PackedDib> pages;
        AcquireSteps steps;
        steps.chooseOptions = [&](const std::vector<ScanChoice>&) { return std::optional(values); };
        steps.openPage = [&](PackedDib image) { pages.push_back(std::move(image)); };
        steps.reportFailure = [](const QString& why) { ADD_FAILURE() << why.toStdString(); };
        EXPECT_EQ(AcquirePages(session, QStringLiteral("test:0"), steps), 1);
        // AcquirePages closes what it opened itself and leaves the session at 3, not fully closed.
        EXPECT_EQ(session.state(), 3);
        ASSERT_EQ(pages.size(), 1u);
        const PackedDib& page = pages[0];
        ASSERT_EQ(page.width(), expected.width);
        ASSERT_EQ(page.height(), expected.height);
        ASSERT_EQ(page.bitCount(), c.bitCount);
        int differences = 0;
        // P4 rows are filled up to whole bytes: 79 pixels take 10 bytes, the last bit of which is
        // padding.
        const int rowBytes = (expected.width + 7) / 8;
        for (int y = 0; y < page.height(); ++y) {
            const std::uint8_t* row = page.topRow(y);
            for (int x = 0; x < page.width(); ++x) {
                const auto* s = reinterpret_cast<const std::uint8_t*>(expected.samples.constData());
                bool same = true;
                if (c.bitCount == 24) {
                    // PNM stores red, green, blue and the page blue, green, red, so the first and
                    // third bytes are compared crosswise. topRow counts from the top of the
                    // picture, as PNM does.
                    const std::uint8_t* rgb =
                        s + (std::size_t(y) * std::size_t(expected.width) + std::size_t(x)) * 3;
                    same = row[3 * x] == rgb[2] && row[3 * x + 1] == rgb[1] && row[3 * x + 2] == rgb[0];
                } else if (c.bitCount == 16) {
                    // The page keeps the low byte first: the value 0x1234 is 34 12 in the row and
                    // 12 34 in the PNM file.
                    const std::uint8_t* be =
                        s + (std::size_t(y) * std::size_t(expected.width) + std::size_t(x)) * 2;
                    same = (row[2 * x] | row[2 * x + 1] << 8) == (be[0] << 8 | be[1]); // PNM is big-endian
                } else {
                    // The leftmost pixel is the highest bit. For x = 10 the byte is number 1 and
                    // the shift is 7 - 2 = 5. A set bit means black in PNM, and black is sample 0
                    // in the page.
                    const bool black =
                        (s[std::size_t(y) * std::size_t(rowBytes) + std::size_t(x / 8)] >> (7 - x % 8)) & 1;
                    same = row[x] == (black ? 0 : 255);
                }
                // Differences are counted, not checked one by one, so that a wrong page gives one
                // failure instead of thousands.
                differences += same ? 0 : 1;
            }
        }
        EXPECT_EQ(differences, 0);
    }
}

TEST_F(ScanSessionTest, AFeederGivesOnePageASheetUntilItIsEmpty) {
    ScanSession session;
    ASSERT_TRUE(session.OpenDsm());
    int opened = 0;
    AcquireSteps steps;
    // The choices offered are checked before one is made, so a scanner list without the feeder
    // fails here and not only by a wrong page count.
    steps.chooseOptions = [](const std::vector<ScanChoice>& choices) {
        bool offersSource = false;
        for (const ScanChoice& c : choices)
            offersSource |=
                c.name == u"source" && c.values.contains(QStringLiteral("Automatic Document Feeder"));
        EXPECT_TRUE(offersSource);
        ScanOptionValues v = kPicture;
        v.emplace_back(QStringLiteral("source"), QStringLiteral("Automatic Document Feeder"));
        return std::optional(v);
    };
    // An empty image does not count, so the total below shows that each of the ten pages carried a
    // picture.
    steps.openPage = [&](PackedDib image) { opened += image ? 1 : 0; };
    // The test device's feeder holds ten sheets; the second device's feeder is still full after the other
    // tests.
    EXPECT_EQ(AcquirePages(session, QStringLiteral("test:1"), steps), 10);
    EXPECT_EQ(opened, 10);
    EXPECT_EQ(session.state(), 3);
}

// Three ways a scan can end without a page. Each must open nothing and bring the session back to
// state 3; only the two failures are reported to the user, a cancel is the user's own wish.
TEST_F(ScanSessionTest, CancelMidPageOpensNothingAndFailuresCloseDownToTheSavedState) {
    struct Case {
        const char* what;
        ScanOptionValues values;
        bool cancel;
        bool reported;
    };
    // Stretches one page over many small reads so that the cancel can land inside it. At 200 dpi
    // the page is about 315 by 236 pixels: at one byte a pixel some 74,000 bytes, or about 290
    // reads of 256. The list now holds resolution twice, with 200 after 50.
    ScanOptionValues slow = kPicture;
    slow.insert(slow.end(), {{QStringLiteral("resolution"), QStringLiteral("200")},
                             {QStringLiteral("read-limit"), QStringLiteral("yes")},
                             {QStringLiteral("read-limit-size"), QStringLiteral("256")},
                             {QStringLiteral("read-delay"), QStringLiteral("yes")},
                             {QStringLiteral("read-delay-duration"), QStringLiteral("20000")}});
    ScanOptionValues failing = kPicture;
    failing.emplace_back(QStringLiteral("read-return-value"), QStringLiteral("SANE_STATUS_IO_ERROR"));
    // This one fails while the options are being set, whereas the one above fails while the page
    // is read.
    ScanOptionValues unknown = kPicture;
    unknown.emplace_back(QStringLiteral("no-such-option"), QStringLiteral("1"));
    const Case cases[] = {{"cancel", slow, true, false},
                          {"read fails", failing, false, true},
                          {"option refused", unknown, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScanSession session;
        ASSERT_TRUE(session.OpenDsm());
        int opened = 0;
        int reports = 0;
        AcquireSteps steps;
        steps.chooseOptions = [&](const std::vector<ScanChoice>&) { return std::optional(c.values); };
        steps.openPage = [&](PackedDib) { ++opened; };
        steps.reportFailure = [&](const QString&) { ++reports; };
        // Only the cancel case looks at this value: when the options are refused there may be no
        // read to overwrite it.
        PageResult result = PageResult::Page;
        // Stands in for the plain read so that a second thread can cancel while this one is
        // blocked in ReadPage.
        steps.readPage = [&](ScanSession& s) {
            std::thread canceller;
            // Lets the canceller stop waiting if the read ends without state 7 having been seen;
            // otherwise the join below would wait forever.
            std::atomic<bool> returned = false;
            if (c.cancel)
                canceller = std::thread([&s, &returned] {
                    // Mid-page: once the page is being read (or the read is over, when it failed).
                    while (s.state() < 7 && !returned)
                        std::this_thread::yield();
                    s.Cancel();
                });
            ScannedPage page = s.ReadPage();
            // Set before the join, which depends on it. The thread must be joined before the
            // lambda returns, because it uses this local flag and because destroying a running
            // std::thread ends the program.
            returned = true;
            if (canceller.joinable())
                canceller.join();
            result = page.result;
            return page;
        };
        EXPECT_EQ(AcquirePages(session, QStringLiteral("test:0"), steps), 0);
        EXPECT_EQ(opened, 0);
        // Asks whether there was a report at all, not how many.
        EXPECT_EQ(reports > 0, c.reported);
        if (c.cancel) {
            EXPECT_EQ(result, PageResult::Cancelled);
        }
        EXPECT_EQ(session.state(), 3);
    }
}

// The test device cancels its page reader at every page's end; cancelled anywhere, the reader could
// stop inside free() and the read would wait for it forever (one page in some thousands).
TEST_F(ScanSessionTest, PageAfterPageEachReadEnds) {
    // Checked first, because without the deferred cancel the loop below could hang instead of
    // failing.
    ASSERT_TRUE(SaneReaderCancelIsDeferred());
    ScanSession session;
    ASSERT_TRUE(session.OpenDsm());
    ASSERT_TRUE(session.OpenSource(QStringLiteral("test:0")));
    // The device keeps the slow reads another test asked for.
    ScanOptionValues values = kPicture;
    values.insert(values.end(), {{QStringLiteral("read-limit"), QStringLiteral("no")},
                                 {QStringLiteral("read-delay"), QStringLiteral("no")}});
    // Here the session is driven by hand, without AcquirePages: open the source, set the options,
    // enable, then read. The added values come last in the list.
    for (const auto& [name, value] : values)
        ASSERT_TRUE(session.SetOption(name, value)) << name.toStdString();
    ASSERT_TRUE(session.Enable());
    // One Enable serves all the reads. With a hang as rare as one in some thousands of pages, a
    // short loop would hardly ever meet it.
    for (int i = 0; i < 3000; ++i) {
        const ScannedPage page = session.ReadPage();
        ASSERT_EQ(page.result, PageResult::Page) << "page " << i << ": " << page.failure.toStdString();
    }
    EXPECT_TRUE(session.CloseDownTo(3));
}

TEST_F(ScanSessionTest, WithoutAScannerTheOpenFailsWithItsErrorAndNothingStaysOpen) {
    // Replaces the list written by SetUp, and has to happen before OpenDsm, where SANE starts and
    // reads it.
    UseDevices("");
    ScanSession session;
    std::vector<ScanError> errors;
    session.onError = [&](ScanError e) { errors.push_back(e); };
    ASSERT_TRUE(session.OpenDsm());
    EXPECT_TRUE(session.Devices().empty());
    // An empty device name and empty steps: the open fails before there is anything to choose or
    // show.
    EXPECT_EQ(AcquirePages(session, {}, {}), 0);
    // Comparing the whole list also proves that the error came exactly once.
    EXPECT_EQ(errors, std::vector<ScanError>{ScanError::CannotOpen});
    EXPECT_EQ(session.state(), 3);
    EXPECT_TRUE(session.CloseDownTo(1));
}

// Calls ScanPageToDib directly with formats that a broken scanner could announce; no device takes
// part.
TEST(ScanPage, AnnouncedSizesAreCheckedBeforeMemoryIsTakenAndDataMustFitThePage) {
    struct Case {
        ScanPageFormat format;
        std::size_t dataBytes;
        bool accepted;
    };
    // The numbers are depth, pixels a line, lines and bytes a line. Data must be lines times bytes
    // a line: 3 x 4 = 12. A line must hold its pixels: four 8-bit colour pixels need 12 bytes, so
    // 11 is refused, while nine 1-bit pixels fit in 2. With -1 lines the data decides: 20 / 4 = 5
    // lines. The absurd size comes with no data, so the test itself takes no memory for it.
    const Case cases[] = {
        {{ScanFrame::Grey, 8, 4, 3, 4, true}, 12, true},
        {{ScanFrame::Grey, 8, 4, 3, 8, true}, 24, true},                      // padding after the pixels
        {{ScanFrame::Grey, 8, 4, 3, 4, true}, 11, false},                     // a byte short
        {{ScanFrame::Grey, 8, 4, 3, 4, true}, 13, false},                     // a byte over
        {{ScanFrame::Colour, 8, 4, 3, 11, true}, 33, false},                  // lines shorter than the pixels
        {{ScanFrame::Colour, 16, 1 << 30, 1 << 30, 1 << 30, true}, 0, false}, // absurd size
        {{ScanFrame::Grey, 12, 4, 3, 8, true}, 24, false},                    // a depth we cannot show
        {{ScanFrame::Other, 8, 4, 3, 4, true}, 12, false},                    // one colour of three passes
        {{ScanFrame::Grey, 8, 4, 3, 4, false}, 12, false},
        {{ScanFrame::Grey, 1, 9, 2, 2, true}, 4, true},
        {{ScanFrame::Grey, 8, 4, -1, 4, true}, 20, true}, // a hand scanner: its data ends the page
        {{ScanFrame::Grey, 8, 0, 3, 4, true}, 0, false},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> data(c.dataBytes, 7);
        QString why;
        const PackedDib image = ScanPageToDib(c.format, data, &why);
        EXPECT_EQ(bool(image), c.accepted) << why.toStdString() << " " << c.dataBytes;
        // A refusal has to give its reason, and an accepted page must leave the text empty.
        EXPECT_EQ(why.isEmpty(), c.accepted);
    }
}

} // namespace

namespace {

// The limits come from outside the option dialog: a number of pages, a mode and a resolution. The
// feeder is chosen in each case, so without a limit ten pages come.
TEST_F(ScanSessionTest, NegotiatedValuesLimitThePagesAndARefusedOneAsksWhetherToGoOn) {
    struct Case {
        const char* what;
        ScanNegotiation negotiation;
        bool goOn;
        int pages;
        int questions;
    };
    // In the negotiation 0 or an empty mode means no demand. Three limits the feeder to three of
    // its sheets. For a mode the device does not have, goOn decides between no page and all ten;
    // in the rows without a question it has no effect.
    const Case cases[] = {
        {"three sheets of the feeder", {3, {}, 0}, true, 3, 0},
        {"a mode the scanner lacks, stop", {0, QStringLiteral("Infrared"), 0}, false, 0, 1},
        {"a mode the scanner lacks, go on", {0, QStringLiteral("Infrared"), 0}, true, 10, 1},
        {"colour at 100 dpi", {1, QStringLiteral("Color"), 100}, true, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScanSession session;
        ASSERT_TRUE(session.OpenDsm());
        int opened = 0;
        int questions = 0;
        AcquireSteps steps;
        steps.negotiation = c.negotiation;
        steps.chooseOptions = [](const std::vector<ScanChoice>&) {
            ScanOptionValues v = kPicture;
            v.emplace_back(QStringLiteral("source"), QStringLiteral("Automatic Document Feeder"));
            return std::optional(v);
        };
        // Takes the place of the user's answer. The count shows that one refused value leads to
        // one question, not one for each page.
        steps.continueAnyway = [&](const QString& question) {
            ++questions;
            EXPECT_TRUE(question.startsWith(QStringLiteral("ids_scanask")));
            return c.goOn;
        };
        steps.openPage = [&](PackedDib image) {
            ++opened;
            // The colour row is told by its depth; the resolution of its page is not checked here.
            if (c.negotiation.mode == u"Color") {
                EXPECT_EQ(image.bitCount(), 24);
            }
        };
        EXPECT_EQ(AcquirePages(session, QStringLiteral("test:0"), steps), c.pages);
        EXPECT_EQ(opened, c.pages);
        EXPECT_EQ(questions, c.questions);
        EXPECT_EQ(session.state(), 3);
    }
}

} // namespace
