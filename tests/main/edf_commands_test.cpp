// Focus stacking from the Composite menu through the whole application: a real outside focus
// series opened from files goes through the wizard and the progress dialog into a new image
// window, close to the reference stack committed beside the frames; the wizard keeps its choices;
// a cancelled wizard opens nothing; a file job with a frame that is not 24-bit says so, and one
// with a frame of another scene names it.

#include "composite/edf_background_job.h"
#include "composite/ui/edf_commands.h"
#include "composite/ui/edf_wizard.h"
#include "mainframe/main_host.h"
#include "platform/command_ids.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/lngx/lngx.h"
#include "support/main_app_fixture.h"
#include "support/test_images.h"
#include "support/test_support.h"
#include "view/ui/scope_view.h"
#include "when_modal.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <functional>

namespace {

std::filesystem::path StackDir() {
    return testsupport::DataDir() / "composite" / "microtubules";
}

// The microscope z-stack as colour files (the stacking takes 24-bit images), in a folder of the test.
QStringList StackFiles(const QTemporaryDir& dir) {
    QStringList files;
    for (const char* name : {"z36.png", "z41.png", "z46.png", "z51.png", "z56.png", "z61.png", "z66.png"}) {
        const cv::Mat grey = cv::imread((StackDir() / name).string(), cv::IMREAD_GRAYSCALE);
        cv::Mat bgr;
        cv::cvtColor(grey, bgr, cv::COLOR_GRAY2BGR);
        const QString path = dir.filePath(QString::fromLatin1(name));
        cv::imwrite(path.toStdString(), bgr);
        files << path;
    }
    return files;
}

// The composite's grey against enfuse's stack of the same frames.
double DecibelsAgainstEnfuse(const PackedDib& image) {
    const cv::Mat reference =
        cv::imread((StackDir() / "enfuse-reference.png").string(), cv::IMREAD_GRAYSCALE);
    cv::Mat grey;
    cv::cvtColor(testsupport::MatOf(image), grey, cv::COLOR_BGR2GRAY);
    return cv::PSNR(grey, reference);
}

// The depth map against enfuse's stack of the same frames; it came to 30.4 dB.
constexpr double kDepthMapFloorDb = 29.0;

template <class W> W* Child(QWidget& parent, const char* id) {
    return parent.findChild<W*>(QString::fromLatin1(id));
}

// Acts on the next modal window of kind W once it is up (polling, as a user waits for it).
class EdfCommandsTest : public MainAppFixture {
protected:
    EdfCommandsTest() : MainAppFixture("ScopeEdfTest") {}
    void OpenStack() {
        answers().toOpen = StackFiles(dir_);
        Run(cmd::ID_FILE_OPEN);
    }
    // Runs a file job on these files as the folder browser's command would; the message it shows.
    QString RunFileJob(const QStringList& files, const EdfWizardChoice& choice) {
        CompositeSources sources;
        sources.kind = CompositeSourceKind::BrowserFiles;
        sources.files = files;
        std::vector<std::wstring> paths;
        for (const QString& f : sources.files)
            paths.push_back(f.toStdWString());
        QString message;
        const QPointer<QTimer> watcher = WhenModal<QMessageBox>([&](QMessageBox& box) {
            message = box.text();
            box.accept();
        });
        RunEdfJob(EdfBackgroundJob::ForFiles(std::move(paths), choice), sources, &main());
        for (int i = 0; i < 100 && message.isEmpty(); ++i)
            testsupport::Pump();
        // A job that shows no message leaves no watcher behind to answer a later test's box into
        // this call's gone `message`.
        delete watcher.data();
        return message;
    }
    QTemporaryDir dir_;
};

} // namespace

TEST_F(EdfCommandsTest, OpenImagesStackThroughTheWizardIntoANewWindow) {
    EXPECT_FALSE(Enabled(cmd::ID_COMPOSITE_EDF)) << "no images";
    OpenStack();
    ASSERT_EQ(Frames().size(), 7u);
    ASSERT_TRUE(Enabled(cmd::ID_COMPOSITE_EDF));

    bool sawSelect = false;
    WhenModal<CEdfPropertySheet>([&](CEdfPropertySheet& modal) {
        CEdfPropertySheet* sheet = &modal;
        sawSelect = sheet->currentId() == CEdfPropertySheet::SelectPage;
        EXPECT_FALSE(sheet->button(QWizard::NextButton)->isEnabled()) << "nothing chosen";
        Child<QPushButton>(*sheet, "1253")->click(); // Add all
        ASSERT_EQ(sheet->Chosen().size(), 7u);
        sheet->next();
        Child<QComboBox>(*sheet->currentPage(), "1143")->setCurrentIndex(Weighted);
        sheet->next();
        ASSERT_EQ(sheet->currentId(), CEdfPropertySheet::PyramidPage);
        for (const char* id : {"1421", "1423", "1425"})
            Child<QSlider>(*sheet->currentPage(), id)->setValue(100);
        sheet->next();
        ASSERT_EQ(sheet->currentId(), CEdfPropertySheet::AlignPage);
        Child<QRadioButton>(*sheet->currentPage(), "1207")->click(); // shift and scale
        sheet->button(QWizard::FinishButton)->click();
    });
    Run(cmd::ID_COMPOSITE_EDF);
    EXPECT_TRUE(sawSelect);
    ASSERT_EQ(Frames().size(), 8u) << "the composite opened in a window of its own";
    CScopeView* result = Frames().back()->View();
    ASSERT_NE(result, nullptr);
    const PackedDib* image = result->Document().Image();
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->width(), 224);
    ASSERT_EQ(image->height(), 800);
    // enfuse's stack of the same frames; the engine came to 36.6 dB of it with these settings.
    const double db = DecibelsAgainstEnfuse(*image);
    RecordProperty("psnr_db", std::to_string(db));
    EXPECT_GE(db, 36.0);

    // What the pages wrote comes back the next time.
    const EdfWizardChoice again = edf_load_wizard_choice();
    EXPECT_EQ(again.method, Weighted);
    EXPECT_EQ(again.align, EdfAlignShiftScale);
    EXPECT_EQ(edf_load_pyramid_gains(Weighted).detail, 100);
    EXPECT_EQ(edf_load_pyramid_gains(Maximum).detail, 125) << "the other method keeps its own";
}

// The depth map goes from the method page through its own options to the alignment, and the
// options it wrote come back the next time.
TEST_F(EdfCommandsTest, DepthMapStacksThroughItsOwnOptionsPage) {
    OpenStack();
    settings::Put(AppProfile(), settings::kEdfDepthLowpass, 999);
    int lowpassShown = 0;
    WhenModal<CEdfPropertySheet>([&](CEdfPropertySheet& modal) {
        CEdfPropertySheet* sheet = &modal;
        Child<QPushButton>(*sheet, "1253")->click();
        sheet->next();
        Child<QComboBox>(*sheet->currentPage(), "1143")->setCurrentIndex(DepthStack);
        sheet->next();
        ASSERT_EQ(sheet->currentId(), CEdfPropertySheet::DepthPage);
        QWidget& page = *sheet->currentPage();
        lowpassShown = Child<QSlider>(page, "1425")->value();
        Child<QSlider>(page, "1423")->setValue(7);
        sheet->next();
        ASSERT_EQ(sheet->currentId(), CEdfPropertySheet::AlignPage);
        Child<QRadioButton>(*sheet->currentPage(), "1197")->click(); // the series lies still
        sheet->button(QWizard::FinishButton)->click();
    });
    Run(cmd::ID_COMPOSITE_EDF);
    EXPECT_EQ(lowpassShown, 400) << "a stored value above the range shows as its top";
    ASSERT_EQ(Frames().size(), 8u);
    const PackedDib* image = Frames().back()->View()->Document().Image();
    ASSERT_NE(image, nullptr);
    const double db = DecibelsAgainstEnfuse(*image);
    RecordProperty("psnr_db", std::to_string(db));
    EXPECT_GE(db, kDepthMapFloorDb);
    EXPECT_EQ(edf_load_wizard_choice().method, DepthStack);
    EXPECT_EQ(edf_load_depth_settings().islands, 7);
    EXPECT_EQ(settings::Get(AppProfile(), settings::kEdfMethod), int(SinglePass))
        << "the live window, which knows three methods, reads the depth map as its last";
}

TEST_F(EdfCommandsTest, AlignPageShowsStoredAngleAndSliderEnds) {
    OpenStack();
    settings::Put(AppProfile(), settings::kEdfAlignMode, 2);
    settings::Put(AppProfile(), settings::kEdfMaxAnglePosition, 300);
    settings::Put(AppProfile(), settings::kEdfMethod, 7);
    QString shown, atHigh, atLow;
    int methodShown = -1;
    WhenModal<CEdfPropertySheet>([&](CEdfPropertySheet& modal) {
        CEdfPropertySheet* sheet = &modal;
        Child<QPushButton>(*sheet, "1253")->click();
        sheet->next();
        methodShown = Child<QComboBox>(*sheet->currentPage(), "1143")->currentIndex();
        Child<QComboBox>(*sheet->currentPage(), "1143")->setCurrentIndex(Maximum);
        sheet->next();
        sheet->next();
        QWidget& page = *sheet->currentPage();
        shown = Child<QLabel>(page, "1141")->text();
        Child<QSlider>(page, "1421")->setValue(201);
        atHigh = Child<QLabel>(page, "1141")->text();
        Child<QSlider>(page, "1421")->setValue(1);
        atLow = Child<QLabel>(page, "1141")->text();
        sheet->reject(); // a cancelled wizard opens nothing, but keeps what the pages wrote
    });
    Run(cmd::ID_COMPOSITE_EDF);
    EXPECT_EQ(methodShown, DepthStack) << "a stored method of 7 is the last one";
    EXPECT_TRUE(shown.startsWith(QStringLiteral("1.0"))) << shown.toStdString();
    EXPECT_TRUE(atHigh.startsWith(QStringLiteral("10.0"))) << atHigh.toStdString();
    EXPECT_TRUE(atLow.startsWith(QStringLiteral("0.1"))) << atLow.toStdString();
    EXPECT_EQ(Frames().size(), 7u);
    EXPECT_EQ(settings::Get(AppProfile(), settings::kEdfMethod), int(Maximum));
}

TEST_F(EdfCommandsTest, SizeMismatchStopsAddAllAndNamesTheImage) {
    const QStringList stack = StackFiles(dir_);
    answers().toOpen = {
        stack[0], QString::fromStdString((testsupport::DataDir() / "composite" / "coffee.png").string()),
        stack[1]};
    Run(cmd::ID_FILE_OPEN);
    ASSERT_EQ(Frames().size(), 3u);
    QString message;
    std::size_t chosen = 0;
    WhenModal<CEdfPropertySheet>([&](CEdfPropertySheet& modal) {
        CEdfPropertySheet* sheet = &modal;
        WhenModal<QMessageBox>([&](QMessageBox& box) {
            message = box.text();
            box.accept();
        });
        Child<QPushButton>(*sheet, "1253")->click();
        chosen = sheet->Chosen().size();
        sheet->reject();
    });
    Run(cmd::ID_COMPOSITE_EDF);
    EXPECT_EQ(chosen, 1u);
    EXPECT_TRUE(message.contains(QStringLiteral("coffee.png"))) << message.toStdString();
}

TEST_F(EdfCommandsTest, FileJobWithAFrameThatIsNotColourSaysSo) {
    const QStringList stack = StackFiles(dir_);
    const QString message =
        RunFileJob({stack[0], stack[1], QString::fromStdString((StackDir() / "z36.png").string())},
                   edf_load_wizard_choice());
    EXPECT_EQ(message, lngx_string("ids_watermarkdlg24bit")) << "the 8-bit frame is the failure";
    EXPECT_EQ(Frames().size(), 0u);
}

// A stack holding a photograph of another scene is stacked without it: the composite opens, and
// the message names that file as left out.
TEST_F(EdfCommandsTest, FileJobLeavesOutAFrameOfAnotherSceneAndNamesIt) {
    const QStringList stack = StackFiles(dir_);
    const cv::Mat first = cv::imread(stack[0].toStdString());
    cv::Mat other = cv::imread((testsupport::DataDir() / "composite" / "coffee.png").string());
    ASSERT_FALSE(other.empty());
    cv::resize(other, other, first.size(), 0, 0, cv::INTER_AREA);
    const QString otherPath = dir_.filePath(QStringLiteral("another-scene.png"));
    cv::imwrite(otherPath.toStdString(), other);
    EdfWizardChoice choice = edf_load_wizard_choice();
    choice.align = EdfAlignShiftScale; // what finds that nothing is in common
    const QString message = RunFileJob({stack[0], stack[1], otherPath, stack[2]}, choice);
    EXPECT_EQ(message, lngx_string("ids_edfleftout").arg(QStringLiteral("\"another-scene.png\"")))
        << message.toStdString();
    ASSERT_EQ(Frames().size(), 1u) << "the composite of the other three opened in a window";
    const PackedDib* image = Frames().back()->View()->Document().Image();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), first.cols);
    EXPECT_EQ(image->height(), first.rows);
}

// The single pass aligns its frames whatever alignment the other methods saved: in a new profile
// (none saved) a real stack with parallax still stacks.
TEST_F(EdfCommandsTest, SinglePassInANewProfileAlignsAStackWithParallax) {
    QStringList stack;
    for (int k = 1; k <= 7; ++k)
        stack << QString::fromStdString(
            (testsupport::DataDir() / "composite" / "pcb-parallax" / ("pcb_00" + std::to_string(k) + ".jpg"))
                .string());
    EdfWizardChoice choice = edf_load_wizard_choice();
    ASSERT_EQ(choice.align, EdfAlignNone) << "a new profile saves no alignment";
    choice.method = SinglePass;
    const QString message = RunFileJob(stack, choice);
    EXPECT_TRUE(message.isEmpty()) << message.toStdString();
    ASSERT_EQ(Frames().size(), 1u) << "the composite opened in a window";
}

// A frame shifted against the one before it in a stack stacked without alignment is refused, and
// the message does not speak of an alignment that was not made.
TEST_F(EdfCommandsTest, FileJobRefusedForAShiftedFrameWithoutAlignmentSaysTheFramesAreNotAligned) {
    const QStringList stack = StackFiles(dir_);
    const cv::Mat third = cv::imread(stack[2].toStdString());
    cv::Mat shifted;
    cv::warpAffine(third, shifted, cv::Matx23d(1, 0, 6, 0, 1, 4), third.size(), cv::INTER_LINEAR,
                   cv::BORDER_REFLECT);
    const QString shiftedPath = dir_.filePath(QStringLiteral("shifted.png"));
    cv::imwrite(shiftedPath.toStdString(), shifted);
    EdfWizardChoice choice = edf_load_wizard_choice();
    choice.align = EdfAlignNone;
    const QString message = RunFileJob({stack[0], stack[1], shiftedPath, stack[3]}, choice);
    const QString detail =
        lngx_string("ids_edfunalignedshift")
            .arg(QStringLiteral("shifted.png"), QStringLiteral("z41.png"), QStringLiteral("@"));
    const QStringList around = lngx_string("ids_edfnotaligned").arg(detail).split(QLatin1Char('@'));
    ASSERT_EQ(around.size(), 2);
    const QRegularExpression expected(QLatin1Char('^') + QRegularExpression::escape(around[0]) +
                                      QStringLiteral("[0-9]+\\.[0-9]") +
                                      QRegularExpression::escape(around[1]) + QLatin1Char('$'));
    EXPECT_TRUE(expected.match(message).hasMatch()) << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("after alignment"))) << message.toStdString();
    EXPECT_EQ(Frames().size(), 0u);
}
