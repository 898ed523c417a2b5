/*
 * Runs the dark field and flat field groups against a simulated camera and checks what they do to
 * its frames, their controls, the profile and the error texts. The fixture replaces the file
 * dialogs with functions that return a path chosen by the test and collect the error texts, so a
 * click on Import or Export runs through without a user. Corrected frames are compared with a
 * reference computed here in double precision from an uncorrected frame of a twin camera. That
 * comparison holds only while both cameras have the same settings and have rendered equally many
 * frames. The last tests cover the quantity limits and the decoding of the camera's state word.
 */
#include "camera/ui/camera_correction_dlg.h"
#include "camera/ui/camera_dialogs.h"
#include "camera/ui/camera_pane.h"
#include "camera/ui/camera_side_bar_view.h"
#include "platform/profile.h"
#include "sdk/camera/correction_file.h"
#include "sdk/camera/sim_camera.h"
#include "sdk/lngx/lngx.h"
#include "support/test_support.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

// The frame's samples, sharing its pixels.
cv::Mat MatOf(const CameraFrame& f) {
    // Depths above 8 bits take two bytes a sample, so a 12-bit frame becomes CV_16U with its
    // values unscaled.
    const int depth = f.bitDepth > 8 ? CV_16U : CV_8U;
    const int channels = f.format == PixelFormat::RGB24 || f.format == PixelFormat::RGB48 ? 3 : 1;
    // The stride is passed on because a row may be longer than width times sample size. The
    // const_cast is needed only because cv::Mat takes a non-const pointer.
    return cv::Mat(f.height, f.width, CV_MAKETYPE(depth, channels),
                   const_cast<std::uint8_t*>(f.pixels.data()), f.stride);
}

// Both groups on a simulated camera, with the file dialogs answered by the test. A twin camera of
// the same seed draws the same frames uncorrected.
class CorrectionGroupTest : public ::testing::Test {
protected:
    // The profile and the dialog functions have to be in place before the groups are made, since a
    // group reads its stored quantity when it is created. The temporary directory gives each test
    // an empty profile, so the quantity starts at its default.
    void SetUp() override {
        SetAppProfile(std::make_unique<Profile>(dir.path() + QStringLiteral("/p.conf")));
        saved = TheCorrectionDialogs();
        // The path is read when the dialog is asked for, not now, so a test sets chosen just
        // before its click. An empty path stands for a cancelled dialog.
        TheCorrectionDialogs().chooseOpenFile = [this](QWidget*, const QString&) { return chosen; };
        TheCorrectionDialogs().chooseSaveFile = [this](QWidget*, const QString&) { return chosen; };
        TheCorrectionDialogs().showError = [this](QWidget*, const QString& text) { errors.push_back(text); };
        // Both cameras get the same resolution and a fixed exposure, because the twin's frame has
        // to be what the camera's would be without correction.
        for (SimulatedCamera* c : {&camera, &twin}) {
            c->exposure().PutAutoExposure(0);
            c->PutResolutionIndex(2);
            c->exposure().PutExposureTime(40000);
        }
        context.sourceKind = 1;
        context.camera = &camera;
        dark = MakeCameraDialog(CameraDialog::DarkField, context);
        flat = MakeCameraDialog(CameraDialog::FlatField, context);
    }
    // The replaced functions capture this fixture, so they must be gone before it is destroyed.
    void TearDown() override { TheCorrectionDialogs() = saved; }

    template <class T> static T* Control(const CCameraBaseDlg& d, int id) {
        return qobject_cast<T*>(d.Control(id));
    }
    static CCameraCorrectionDlg& Group(const std::unique_ptr<CCameraBaseDlg>& d) {
        return *qobject_cast<CCameraCorrectionDlg*>(d.get());
    }
    QString PathOf(const char* name) const { return dir.path() + u'/' + QString::fromLatin1(name); }
    // The path is set first because click() runs the whole import before it returns. Afterwards
    // errors and the check box already show the result.
    void Import(const std::unique_ptr<CCameraBaseDlg>& group, const char* name) {
        chosen = PathOf(name);
        Control<QPushButton>(*group, CorrectionControl::Import)->click();
    }

    QTemporaryDir dir;
    CorrectionDialogs saved;
    QString chosen;
    std::vector<QString> errors;
    SimulatedCamera camera{SimulatedCamera::MicroscopeModel(), SimSceneKind::MicroscopeSlide, 3};
    SimulatedCamera twin{SimulatedCamera::MicroscopeModel(), SimSceneKind::MicroscopeSlide, 3};
    CameraContext context;
    // Declared after the cameras and the context, so the groups are destroyed before the things
    // they were made with.
    std::unique_ptr<CCameraBaseDlg> dark, flat;
};

// Known correction data for frames of this shape: a dark field with a ramp pattern and a few hot
// samples, a flat field that dims toward one side and varies from sample to sample.
CorrectionData KnownDark(const CorrectionShape& shape) {
    CorrectionData d;
    d.kind = CorrectionKind::Dark;
    d.shape = shape;
    // The pattern scales with the largest sample value. At 12 bits that is 4095, so the ramp
    // reaches 12 * 4095 / 500 = 98.28 and each hot sample adds 511.875. At 8 bits the same terms
    // are 6.12 and 31.875.
    const float top = float((1 << shape.bitDepth) - 1);
    for (std::size_t i = 0; i < shape.sampleCount(); ++i)
        d.samples.push_back(float(i % 13) * top / 500.0f + (i % 997 == 0 ? top / 8.0f : 0.0f) + 0.25f);
    return d;
}

CorrectionData KnownFlat(const CorrectionShape& shape) {
    CorrectionData d;
    d.kind = CorrectionKind::Flat;
    d.shape = shape;
    // Every sample lies between 0.6 and just under 1.0 times this level, at 12 bits from about 983
    // to 1638. None is zero, which matters because Expected divides by them.
    const float level = float((1 << shape.bitDepth) - 1) * 0.4f;
    // A row is counted in samples, so for RGB the three colours of a pixel sit at almost the same
    // place in the dimming.
    const std::size_t row = std::size_t(shape.width) * std::size_t(shape.channels);
    for (std::size_t i = 0; i < shape.sampleCount(); ++i) {
        const float across = float(i % row) / float(row);
        d.samples.push_back(level * (0.6f + 0.3f * across + 0.1f * float((i * 7) % 101) / 100.0f));
    }
    return d;
}

// (raw - dark) * mean(flat) / flat, the mean taken over the flat's samples of each colour.
cv::Mat Expected(const cv::Mat& raw, const CorrectionData& darkData, const CorrectionData& flatData,
                 bool mosaic) {
    const CorrectionShape& s = flatData.shape;
    // Gives the index of the mean a sample belongs to. RGB samples go by their channel. In a
    // mosaic the place in the 2 x 2 cell decides, so x = 5, y = 3 gives 1 * 2 + 1 = 3. A single
    // channel without mosaic has one mean, index 0.
    const auto colourOf = [&](std::size_t i) {
        if (s.channels == 3)
            return int(i % 3);
        const std::size_t x = i % std::size_t(s.width), y = i / std::size_t(s.width);
        return mosaic ? int((y & 1) * 2 + (x & 1)) : 0;
    };
    // Entries for colours that don't occur keep a count of 0. They are never divided by, because
    // the loop below gets its index from the same colourOf.
    std::array<double, 4> sum{}, count{};
    for (std::size_t i = 0; i < flatData.samples.size(); ++i) {
        sum[std::size_t(colourOf(i))] += flatData.samples[i];
        count[std::size_t(colourOf(i))] += 1;
    }
    cv::Mat flatRaw;
    // With reshape(1) an RGB row becomes width * 3 single samples, so y * cols + x below is the
    // same index the correction data uses.
    raw.reshape(1).convertTo(flatRaw, CV_64F);
    const double top = (1 << s.bitDepth) - 1;
    cv::Mat out(flatRaw.size(), CV_64F);
    for (int y = 0; y < flatRaw.rows; ++y)
        for (int x = 0; x < flatRaw.cols; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(flatRaw.cols) + std::size_t(x);
            const int c = colourOf(i);
            // With raw 500, dark 100, a mean of 1500 and a flat sample of 1200 this gives 400 *
            // 1500 / 1200 = 500.
            const double v = (flatRaw.at<double>(y, x) - darkData.samples[i]) *
                             (sum[std::size_t(c)] / count[std::size_t(c)]) / flatData.samples[i];
            // A raw sample below its dark value ends at 0 and one that is brightened too far ends
            // at top, instead of wrapping around.
            out.at<double>(y, x) = std::round(std::clamp(v, 0.0, top));
        }
    return out;
}

TEST_F(CorrectionGroupTest, ImportedFramesCorrectRawAndColourFramesWithinOneStep) {
    struct Case {
        const char* name;
        int pixelFormat, bitDepth;
        bool mosaic;
    };
    // The bitDepth column is the value put to the camera option, not a number of bits. The frame
    // itself reports its real depth.
    const Case cases[] = {{"RAW16", 2, 0, true}, {"RGB24", 8, 0, false}, {"RGB48", 8, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (SimulatedCamera* cam : {&camera, &twin}) {
            cam->PutOption(CameraOption::PixelFormatId, c.pixelFormat);
            cam->PutOption(CameraOption::BitDepth, c.bitDepth);
        }
        // The files are built for the shape of a frame really rendered in this format, so the
        // import can't fail on a mismatch. The pointer is kept because like refers into the frame.
        const FramePtr shapeFrame = twin.RenderFrame();
        camera.RenderFrame(); // the two cameras stay at the same frame
        const CameraFrame& like = *shapeFrame;
        const CorrectionShape shape{like.width, like.height, like.format == PixelFormat::RAW16 ? 1 : 3,
                                    like.bitDepth};
        const CorrectionData darkData = KnownDark(shape), flatData = KnownFlat(shape);
        ASSERT_TRUE(WriteCorrectionFile(PathOf("known.dfc").toStdString(), darkData));
        ASSERT_TRUE(WriteCorrectionFile(PathOf("known.ffc").toStdString(), flatData));

        Import(dark, "known.dfc");
        Import(flat, "known.ffc");
        EXPECT_TRUE(errors.empty());
        // A successful import also switches the correction on, so the next frame is corrected
        // without a click on either box.
        EXPECT_TRUE(Control<QCheckBox>(*dark, 1450)->isChecked());
        EXPECT_TRUE(Control<QCheckBox>(*flat, 1494)->isChecked());
        EXPECT_TRUE(Control<QPushButton>(*flat, CorrectionControl::Export)->isEnabled());

        const cv::Mat corrected = MatOf(*camera.RenderFrame()).reshape(1);
        const cv::Mat raw = MatOf(*twin.RenderFrame());
        const cv::Mat expected = Expected(raw, darkData, flatData, c.mosaic);
        cv::Mat got;
        corrected.convertTo(got, CV_64F);
        // NORM_INF is the largest difference of a single sample. One step is allowed for rounding
        // that differs from the double arithmetic here.
        EXPECT_LE(cv::norm(got - expected, cv::NORM_INF), 1.0);
        cv::Mat rawD;
        raw.reshape(1).convertTo(rawD, CV_64F);
        // Without this check a correction that did nothing could pass whenever the expected frame
        // lay close to the raw one.
        EXPECT_GT(cv::norm(got - rawD, cv::NORM_INF), 8.0) << "the correction did change the frame";

        // Switched off, the frames are as drawn again.
        Control<QCheckBox>(*dark, 1450)->click();
        Control<QCheckBox>(*flat, 1494)->click();
        EXPECT_EQ(cv::norm(MatOf(*camera.RenderFrame()), MatOf(*twin.RenderFrame()), cv::NORM_INF), 0.0);
    }
}

TEST_F(CorrectionGroupTest, ImportAndExportFailuresShowTheirTexts) {
    camera.PutOption(CameraOption::PixelFormatId, 2);
    // The data is intact but made for 100 x 80 samples, which isn't the camera's frame size, so
    // the import must report a mismatch rather than a broken file.
    CorrectionData other = KnownDark({100, 80, 1, 12});
    ASSERT_TRUE(WriteCorrectionFile(PathOf("other.dfc").toStdString(), other));
    // Ends after six bytes, so there are no samples to read.
    testsupport::WriteFileBytes(PathOf("damaged.dfc").toStdString(), {'S', 'C', 'O', 'R', 1, 0});
    struct Case {
        const char* file;
        const char* key;
    };
    for (const Case& c : {Case{"other.dfc", "ids_dfcimportmis"}, Case{"damaged.dfc", "ids_dfcimportfail"},
                          Case{"absent.dfc", "ids_dfcimportfail"}}) {
        errors.clear();
        Import(dark, c.file);
        ASSERT_EQ(errors.size(), 1u) << c.file;
        EXPECT_EQ(errors[0], lngx_string(c.key)) << c.file;
        // Holds only as long as no import has succeeded, which is why the failing files come
        // before the one that fits.
        EXPECT_FALSE(Control<QCheckBox>(*dark, 1450)->isEnabled()) << "still no data";
    }
    // Matches the camera's frames at the resolution set in SetUp. The group needs data before
    // Export has something to write.
    ASSERT_TRUE(WriteCorrectionFile(PathOf("fits.dfc").toStdString(), KnownDark({864, 648, 1, 12})));
    Import(dark, "fits.dfc");
    EXPECT_TRUE(Control<QCheckBox>(*dark, 1450)->isChecked());
    errors.clear();
    // The directory doesn't exist, so the data is there but the file can't be created.
    chosen = PathOf("nowhere/x.dfc");
    Control<QPushButton>(*dark, CorrectionControl::Export)->click();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], lngx_string("ids_dfcexportfail"));
    chosen.clear(); // cancelled dialogs do nothing
    errors.clear();
    // Clicked directly, because the Import helper would set a path again.
    Control<QPushButton>(*dark, CorrectionControl::Import)->click();
    EXPECT_TRUE(errors.empty());
}

// The capture runs through the side bar as the application has it: the camera's progress events
// reach the group through the side bar, which shows "3 / 10" and then the stored correction.
TEST_F(CorrectionGroupTest, CaptureShowsProgressThroughTheSideBar) {
    // The pane state is shared by the whole process, so it is reset here and again at the end to
    // keep other tests independent of this one.
    CameraPane() = CameraPaneState{};
    CameraPaneSideBar bar;
    std::unique_ptr<QWidget> surface(CreateCameraPaneContent(nullptr));
    camera.PutOption(CameraOption::PixelFormatId, 2);
    CameraHandOver handOver;
    handOver.sourceKind = 1;
    handOver.camera = &camera;
    handOver.model = &camera.model();
    bar.SetCamera(handOver);
    CCameraBaseDlg* group = CameraPaneView()->Dialog(CameraDialog::DarkField);
    ASSERT_NE(group, nullptr);
    std::vector<unsigned> events;
    // The events are only collected here and handed to the side bar later, so the test decides
    // when the group learns of a frame.
    camera.SetEventCallback([&](unsigned code) { events.push_back(code); });

    auto* quantity = Control<QLineEdit>(*group, CorrectionControl::Quantity);
    EXPECT_EQ(quantity->text(), "5");
    quantity->setText(QStringLiteral("10"));
    // One click stores the typed quantity in the profile and starts the capture, which therefore
    // counts up to 10.
    Control<QPushButton>(*group, 1092)->click();
    EXPECT_EQ(AppProfile().GetInt("CameraDfc", "Num", 0), 10);
    auto* progress = Control<QLabel>(*group, CorrectionControl::Progress);
    EXPECT_EQ(progress->text(), "0 / 10");
    for (int i = 0; i < 3; ++i)
        camera.RenderFrame();
    for (unsigned code : events)
        bar.OnCameraEvent(code);
    EXPECT_EQ(progress->text(), "3 / 10");
    EXPECT_FALSE(Control<QCheckBox>(*group, 1450)->isEnabled());
    events.clear();
    for (int i = 0; i < 7; ++i)
        camera.RenderFrame();
    ASSERT_EQ(events.size(), 7u);
    // One event is enough for seven frames: the group shows the camera's current state and doesn't
    // count events. With 3 + 7 = 10 frames the capture is complete, the progress text goes away
    // and the correction is on.
    bar.OnCameraEvent(events.back());
    EXPECT_EQ(progress->text(), "");
    EXPECT_TRUE(Control<QCheckBox>(*group, 1450)->isChecked());
    EXPECT_TRUE(Control<QPushButton>(*group, CorrectionControl::Export)->isEnabled());
    bar.SetCamera(CameraHandOver{});
    EXPECT_FALSE(Control<QPushButton>(*group, 1092)->isEnabled());
    EXPECT_FALSE(Control<QCheckBox>(*group, 1450)->isEnabled());
    CameraPane() = CameraPaneState{};
}

TEST_F(CorrectionGroupTest, QuantityIsClampedIntoOneToNinetyNine) {
    struct Case {
        const char* typed;
        int stored;
    };
    auto* quantity = Control<QLineEdit>(*flat, CorrectionControl::Quantity);
    // setText isn't held to the range, so the click has to clamp. The result must arrive both in
    // the profile and in the upper 16 bits of the camera's state word.
    for (const Case c : {Case{"0", 1}, Case{"", 1}, Case{"7", 7}, Case{"99", 99}}) {
        quantity->setText(QString::fromLatin1(c.typed));
        Control<QPushButton>(*flat, 1570)->click();
        EXPECT_EQ(AppProfile().GetInt("CameraFfc", "Num", 0), c.stored) << c.typed;
        int word = 0;
        camera.GetOption(CameraOption::FlatFieldState, &word);
        EXPECT_EQ(word >> 16, c.stored) << c.typed;
    }
    // Two characters at most means a user can't type 150, so the upper limit is checked on the
    // function itself.
    EXPECT_EQ(quantity->maxLength(), 2);
    EXPECT_EQ(ClampTypedQuantity(QStringLiteral("150")), 99);

    struct Stored {
        int value;
        const char* shown;
    };
    // Zero is raised to 1, but a negative value ends at 99 and not at 1. The value is written
    // before the group is made, since that is when it is read.
    for (const Stored s : {Stored{0, "1"}, Stored{150, "99"}, Stored{-3, "99"}, Stored{42, "42"}}) {
        AppProfile().WriteInt("CameraDfc", "Num", s.value);
        const auto group = MakeCameraDialog(CameraDialog::DarkField, context);
        EXPECT_EQ(Control<QLineEdit>(*group, CorrectionControl::Quantity)->text(), s.shown) << s.value;
    }

    // The up-down keeps the edit in step; the factory preset shows 5 and leaves the profile alone.
    auto* upDown = Control<QScrollBar>(*flat, CorrectionControl::QuantityUpDown);
    quantity->setText(QStringLiteral("98"));
    // QLineEdit sends textEdited only for input by the user, not for setText. Sending it by hand
    // lets the up-down start from 98.
    emit quantity->textEdited(QStringLiteral("98"));
    // A step down of the scroll bar is the up arrow, so the three steps go 98, 99, 99, 99.
    upDown->triggerAction(QAbstractSlider::SliderSingleStepSub);
    upDown->triggerAction(QAbstractSlider::SliderSingleStepSub);
    upDown->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(quantity->text(), "99") << "the up arrow stops at 99";
    Group(flat).OnPresetLoaded(true);
    EXPECT_EQ(quantity->text(), "5");
    // The 99 was stored by the last click in the first loop. A preset that wrote its 5 to the
    // profile would show here.
    EXPECT_EQ(AppProfile().GetInt("CameraFfc", "Num", 0), 99);
}

TEST(CorrectionWords, StateWordDecidesEnableExportAndProgress) {
    struct Case {
        std::uint32_t word;
        bool known, checked, usable;
        const char* progress;
    };
    // The low byte is the state, the next byte the frames taken and the one above it the frames
    // wanted: 0x0A0301 is state 1 with 3 of 10. States 0, 1 and 2 are known, 1 and 2 have usable
    // data and only 1 is checked. The progress text comes from the upper bytes alone, so even an
    // unknown state shows one.
    const Case cases[] = {
        {0x000000, true, false, false, ""},          {0x000001, true, true, true, ""},
        {0x000002, true, false, true, ""},           {0x0A0300, true, false, false, "3 / 10"},
        {0x0A0301, true, true, true, "3 / 10"},      {0x000003, false, false, false, ""},
        {0x63FF07, false, false, false, "255 / 99"},
    };
    for (const Case& c : cases) {
        const CorrectionStateView v = ReadStateWord(c.word);
        EXPECT_EQ(v.known, c.known) << c.word;
        EXPECT_EQ(v.checked, c.checked) << c.word;
        EXPECT_EQ(v.usable, c.usable) << c.word;
        EXPECT_EQ(v.progress, QString::fromLatin1(c.progress)) << c.word;
    }
    // The cast is needed because the code is larger than the biggest int and arrives as a negative
    // number.
    EXPECT_STREQ(ImportFailureKey(int(0x80070057)), "ids_dfcimportmis");
    EXPECT_STREQ(ImportFailureKey(-1), "ids_dfcimportfail");
    EXPECT_EQ(ClampStoredQuantity(0), 1);
    EXPECT_EQ(ClampStoredQuantity(100), 99);
    EXPECT_EQ(ClampStoredQuantity(-1), 99);
}

} // namespace
