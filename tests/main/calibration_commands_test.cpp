// The calibration commands and the measurement renderer through the main window: Calibrate... on an
// open picture, Magnification... (Ctrl+M), DPI... and Merge to Image drawn by the offered renderer.

#include "camera/ui/calibrate_dialog.h"
#include "camera/ui/dpi_dialog.h"
#include "camera/ui/magnification_dialogs.h"
#include "files/ui/file_command_dialogs.h"
#include "mainframe/ui/mainframe.h"
#include "mainframe/ui/status_bar.h"
#include "measure/model/layer_set.h"
#include "measure/model/magnification_file.h"
#include "measure/model/measurement_image_renderer.h"
#include "measure/model/ui/export_options_dialog.h"
#include "measure/model/ui/resolution_dialog.h"
#include "measure/objects/magnification_table.h"
#include "measure/objects/rect_shape.h"
#include "measure/objects/units.h"
#include "platform/command_ids.h"
#include "platform/message_ids.h"
#include "platform/messages.h"
#include "platform/module_host.h"
#include "platform/profile.h"
#include "platform/status_pane_ids.h"
#include "sdk/imagefile/fotrix.h"
#include "sdk/lngx/lngx.h"
#include "support/main_app_fixture.h"
#include "support/test_support.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPointer>
#include <QSlider>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using testsupport::Pump;

// Drives the calibration, magnification, resolution and merge commands through a running main
// window and checks what reaches the document, the magnification list, the profile and the status
// bar. The picture tests save a plain grey picture as a temporary TIFF and open it as a user
// would. For a modal dialog the answer is queued first and the command run second, because the
// command does not return until its dialog closes. The calibrate dialog is modeless, so it is
// looked up under the view and worked directly. The magnification list is shared by the whole
// program, so tests that fill it clear it before and after.
PackedDib GreyPicture(int width, int height, std::uint8_t level) {
    PackedDib dib = PackedDib::Create(width, height, 24);
    // The fill covers the whole stride, padding included, and gives blue, green and red the same
    // byte, which is what makes the picture grey.
    for (int y = 0; y < height; ++y)
        std::memset(dib.row(y), level, std::size_t(dib.stride()));
    return dib;
}

// Answers the next modal dialog of type D with `answer`, which returns whether to press OK.
template <class D> void AnswerNextDialog(std::function<bool(D&)> answer) {
    // The zero timer cannot fire until an event loop runs, and the next one to run is the modal
    // dialog's own, by which time the dialog is the active modal widget. Queued after the command,
    // the answer would come too late, as the command would already be waiting.
    QTimer::singleShot(0, [answer] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        // With another dialog, or none, in front, the answer is dropped without a failure of its
        // own; the expectations after the command have to notice it.
        if (!dialog)
            return;
        if (answer(*dialog))
            dialog->accept();
        else
            dialog->reject();
    });
}

class CalibrationCommandsTest : public MainAppFixture {
protected:
    CalibrationCommandsTest() : MainAppFixture("ScopeCalibrationCommandsTest") {}

    void CloseWindows() override {
        // The message goes straight to each frame instead of through QWidget::close(), which one
        // test below uses to reach the closing question. The resolution test also calls this
        // halfway through, to reopen its file in a fresh window.
        for (CScopeFrame* f : Frames())
            SendScopeMessage(f, msg::MSG_CLOSE_FRAME, 0, 0);
        Pump();
    }
    // Goes through a real file, so the document has a path that Save can write back to and a later
    // open can read. The name is fixed, so a second call in one test would overwrite the first
    // picture. Returns null when the window does not open, which callers must assert before using
    // the view.
    CScopeView* OpenPicture(const PackedDib& picture) {
        const QString path = dir_.filePath(QStringLiteral("picture.tif"));
        ImageFileInfo info{};
        // EXPECT and not ASSERT, because gtest's fatal assertions can only be used in functions
        // returning void.
        EXPECT_TRUE(Fotrix_Save(std::filesystem::path(path.toStdString()), picture, &info));
        CScopeView* view = OpenOne(path);
        if (view) {
            Frames().back()->resize(640, 520);
            Pump();
        }
        return view;
    }

    // The line across the whole 200 pixels is 0.05 mm at the new magnification "40X"; OK.
    bool AcceptAs40X(CCalibrateDlg& dialog) {
        // 200 pixels over 0.05 mm are 4000 pixels per millimetre, so the document's calibration,
        // kept per metre, must become 4000000. The name is typed as plain 40 and the list is
        // expected to hold it as 40X.
        dialog.SetEndPoints({0, 10}, {200, 10});
        dialog.unitBox()->setCurrentIndex(dialog.unitBox()->findData(3)); // millimetres
        dialog.lengthBox()->setText(QStringLiteral("0.05"));
        dialog.nameBox()->setEditText(QStringLiteral("40"));
        // Accept() takes over the entered values and reports whether they were good; accept() is
        // Qt's own slot and closes the dialog. A refusal leaves the dialog open and makes the
        // caller's assertion fail.
        if (!dialog.Accept())
            return false;
        dialog.accept();
        Pump();
        return true;
    }
    QString PaneText(unsigned id) {
        CMFCStatusBarMoreClick* bar = main().statusBarEx();
        return bar->PaneText(bar->PaneIndex(id));
    }
    bool SaveEnabled() {
        // The action's enabled flag is only as fresh as the last refresh, so the states are
        // recomputed before it is read.
        main().RefreshCommandStates();
        return main().action(cmd::ID_FILE_SAVE)->isEnabled();
    }
    // Image > Resolution... answered with pixels per millimetre.
    void SetResolutionPerMillimetre(const QString& perMillimetre) {
        // Queued before Run, as the resolution dialog is modal. If Accept() refuses the text, the
        // dialog is rejected and the picture keeps its old calibration, which the caller's checks
        // then show.
        AnswerNextDialog<CResDlg>([perMillimetre](CResDlg& dialog) {
            dialog.unitBox()->setCurrentIndex(dialog.unitBox()->findData(3));
            dialog.valueBox()->setText(perMillimetre);
            return dialog.Accept();
        });
        Run(cmd::ID_IMAGE_RESOLUTION);
    }

    // Holds picture.tif and is deleted with its contents when the fixture is destroyed.
    QTemporaryDir dir_;
};

constexpr unsigned kResolutionPane = status_pane::BitsAndResolution;

TEST_F(CalibrationCommandsTest, CalibrateAddsTheEntryWritesTheFileAndCalibratesThePicture) {
    Magnifications().Clear();
    // Small enough to show whole beside the docked panes.
    CScopeView* view = OpenPicture(GreyPicture(200, 150, 60));
    ASSERT_NE(view, nullptr);
    Run(cmd::ID_MEASURE_CALIBRATE);
    // The command has already returned and the dialog is still open, as a child of the view it
    // calibrates. Its line is drawn as an overlay on that view.
    auto* dialog = view->findChild<CCalibrateDlg*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(view->HasOverlay());
    // The line starts from a tenth to nine tenths of the picture's width.
    EXPECT_EQ(dialog->distanceBox()->text(), QStringLiteral("160.000"));
    ASSERT_TRUE(AcceptAs40X(*dialog));
    ASSERT_EQ(Magnifications().Count(), 1);
    EXPECT_EQ(Magnifications()[0].name, QStringLiteral("40X"));
    EXPECT_EQ(Magnifications().currentIndex(), 0);
    EXPECT_DOUBLE_EQ(view->Document().Calibration(), 4000000);
    // The list went to the user's file at once.
    QFile file(MagnificationFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file is parsed into a separate table, so the check on the name cannot be met by the list
    // in memory.
    MagnificationTable read;
    ASSERT_TRUE(ParseMagnificationFile(
        {reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())}, &read));
    EXPECT_EQ(read[0].name, QStringLiteral("40X"));
    Magnifications().Clear();
}

TEST_F(CalibrationCommandsTest, TheLineFollowsANewPictureSizeAndTheDialogGoesWithThePicture) {
    CScopeView* view = OpenPicture(GreyPicture(200, 150, 60));
    ASSERT_NE(view, nullptr);
    Run(cmd::ID_MEASURE_CALIBRATE);
    // A QPointer turns null when the dialog is deleted, so the test can look at it after the
    // picture has gone; a plain pointer would dangle.
    QPointer<CCalibrateDlg> dialog = view->findChild<CCalibrateDlg*>();
    ASSERT_NE(dialog, nullptr);
    dialog->SetEndPoints({0, 10}, {30, 10});
    view->SetImage(std::make_unique<PackedDib>(GreyPicture(100, 80, 60)));
    EXPECT_EQ(dialog->distanceBox()->text(), QStringLiteral("80.000")) << "placed anew";
    view->ClearImage();
    Pump();
    EXPECT_TRUE(dialog.isNull());
    EXPECT_FALSE(view->HasOverlay());
}

TEST_F(CalibrationCommandsTest, MagnificationOkKeepsTheEditedListAndCancelChangesNothing) {
    Magnifications().Clear();
    // Assigning to a slot of the cleared table is enough to make it an entry: the count is 2
    // further down without any separate call to add them.
    Magnifications()[0] = {QStringLiteral("10X"), 1000, {}};
    Magnifications()[1] = {QStringLiteral("20X"), 2000, {}};
    Magnifications().SetCurrentIndex(1);
    AnswerNextDialog<CMagDlg>([](CMagDlg& dialog) {
        // Answers yes to the question Delete() asks, so the row really goes from the dialog's list
        // before Cancel. The two entries left afterwards show that the dialog edits a copy.
        dialog.ask = [](const QString&) { return true; };
        dialog.list()->selectRow(1);
        dialog.Delete();
        return false; // Cancel
    });
    Run(cmd::ID_MAGNIFICATION);
    EXPECT_EQ(Magnifications().Count(), 2);
    // The same deletion, this time with OK. The current index was 1, which no longer exists in a
    // list of one entry, so it has to drop to 0.
    AnswerNextDialog<CMagDlg>([](CMagDlg& dialog) {
        dialog.ask = [](const QString&) { return true; };
        dialog.list()->selectRow(1);
        dialog.Delete();
        return true;
    });
    Run(cmd::ID_MAGNIFICATION);
    EXPECT_EQ(Magnifications().Count(), 1);
    EXPECT_EQ(Magnifications().currentIndex(), 0); // kept within the shorter list
    Magnifications().Clear();
}

TEST_F(CalibrationCommandsTest, DpiGoesIntoBothResolutionFieldsAndMarksThePicture) {
    CScopeView* view = OpenPicture(GreyPicture(64, 48, 10));
    ASSERT_NE(view, nullptr);
    // The return value of Accept() decides between OK and Cancel, so a refused entry would leave
    // the header and the modified mark untouched.
    AnswerNextDialog<CDpiDlg>([](CDpiDlg& dialog) {
        dialog.valueBox()->setText(QStringLiteral("300"));
        return dialog.Accept();
    });
    Run(cmd::ID_IMAGE_DPI);
    const BITMAPINFOHEADER* header = view->Document().Image()->header();
    EXPECT_EQ(header->biXPelsPerMeter, 300);
    EXPECT_EQ(header->biYPelsPerMeter, 300);
    EXPECT_TRUE(view->Document().ImageModified());
}

TEST_F(CalibrationCommandsTest, MergeToImageIsTheOfferedRendererAndMatchesAReferencePainting) {
    CScopeView* view = OpenPicture(GreyPicture(200, 150, 40));
    ASSERT_NE(view, nullptr);
    CLayer& layer = *view->Document().Layers().AddLayer(nullptr);
    // COLORREF keeps red in its lowest byte, so 0x0000FF is red and 0x00FF00 green, matching the
    // pens of the reference painting below. The line is a shape whose bounds have equal top and
    // bottom.
    for (auto [subtype, bounds, colour] :
         {std::tuple{kRectLine, RECT{20, 20, 180, 20}, COLORREF(0x0000FF)},
          std::tuple{kRectRectangle, RECT{50, 60, 150, 120}, COLORREF(0x00FF00)}}) {
        auto shape = std::make_unique<Rect>(subtype, bounds);
        // A solid pen one pixel wide, with no fill and no label, keeps the drawing down to plain
        // strokes that QPainter can repeat; text or a filled area would swamp the comparison.
        shape->pen = LOGPEN{0, {1, 0}, colour};
        shape->fillFlag = 0;
        shape->labelType = 0;
        layer.AddShape(std::move(shape));
    }
    RenderMeasurementImage* renderer = ActiveModuleHost()->Find<RenderMeasurementImage>();
    ASSERT_NE(renderer, nullptr);
    // The export options are asked first; their zoom and weight stay in the profile for the next.
    AnswerNextDialog<CExportOptionsDlg>([](CExportOptionsDlg& dialog) {
        dialog.zoomSlider()->setValue(150);
        dialog.weightBox()->setCurrentIndex(0);
        return true;
    });
    // Starts as true so that the check below proves the renderer wrote to it.
    bool cancelled = true;
    const PackedDib rendered =
        renderer->RenderAskingOptions(view->Document().Layers(), *view->Document().Image(), &cancelled);
    ASSERT_FALSE(rendered.empty());
    EXPECT_FALSE(cancelled);
    // Without asking, the profile's options (now the ones just chosen) give the same picture.
    const PackedDib unasked = renderer->RenderForExport(view->Document().Layers(), *view->Document().Image());
    ASSERT_EQ(unasked.size(), rendered.size());
    EXPECT_EQ(std::memcmp(unasked.data(), rendered.data(), rendered.size()), 0);
    // The fallbacks, 0 here and 1 for the weight, differ from the expected values, so a key that
    // was never written fails the test instead of passing by default.
    EXPECT_EQ(AppProfile().GetInt(QStringLiteral("ExportOptions"), QStringLiteral("fontzoom"), 0), 150);
    EXPECT_EQ(AppProfile().GetInt(QStringLiteral("ExportOptions"), QStringLiteral("fontweight"), 1), 0);

    // Cancel opens no window.
    const std::size_t windows = Frames().size();
    AnswerNextDialog<CExportOptionsDlg>([](CExportOptionsDlg&) { return false; });
    Run(cmd::ID_LAYER_MERGE_TO_IMAGE);
    ASSERT_EQ(Frames().size(), windows);

    AnswerNextDialog<CExportOptionsDlg>([](CExportOptionsDlg& dialog) {
        // The dialog must open with the options chosen in the earlier round, which it can only
        // have from the profile. Left unchanged, they also make the merged picture comparable with
        // the one rendered above.
        EXPECT_EQ(dialog.options().zoom, 150);
        EXPECT_EQ(dialog.options().weight, 0);
        return true;
    });
    Run(cmd::ID_LAYER_MERGE_TO_IMAGE);
    ASSERT_EQ(Frames().size(), windows + 1);
    // The new window is the last frame. Its rows are compared by width times three bytes, which
    // leaves any padding at the row ends out.
    const PackedDib& merged = *Frames().back()->View()->Document().Image();
    ASSERT_EQ(merged.height(), rendered.height());
    for (int y = 0; y < merged.height(); ++y)
        ASSERT_EQ(std::memcmp(merged.row(y), rendered.row(y), std::size_t(rendered.width()) * 3), 0) << y;

    // The same two objects painted by QPainter.
    QImage reference(200, 150, QImage::Format_RGB888);
    reference.fill(QColor(40, 40, 40));
    QPainter painter(&reference);
    painter.setPen(QPen(QColor(255, 0, 0), 1));
    painter.drawLine(20, 20, 180, 20);
    painter.setPen(QPen(QColor(0, 255, 0), 1));
    painter.drawRect(QRect(QPoint(50, 60), QPoint(150, 120)));
    painter.end();
    // Counts over the whole picture, so a stray pixel on the background is a difference just as a
    // missing one on a line is.
    int differing = 0, drawn = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) {
            const std::uint8_t* p = rendered.topRow(y) + 3 * x;
            // Pixels from QImage carry an opaque alpha byte. It is masked off on both sides of the
            // background test, while the comparison two lines down can keep it because qRgb() sets
            // the same opaque alpha.
            const QRgb want = reference.pixel(x, y) & 0xFFFFFF;
            drawn += want != (qRgb(40, 40, 40) & 0xFFFFFF);
            // The picture stores blue, green, red, so the bytes are passed in reverse to get red
            // first.
            differing += qRgb(p[2], p[1], p[0]) != reference.pixel(x, y);
        }
    EXPECT_GT(drawn, 400);                              // a 161-pixel line and a 101 x 61 frame
    EXPECT_LE(differing, drawn / 20) << "of " << drawn; // ends and corners may differ by a pixel
}

TEST(ExportOptionsDialog, SizeFollowsTheWidthAndTheZoomAndDefaultsResetIt) {
    // Stored before the dialog is built, since the constructor is where the options are read. The
    // weight of 7 is out of range on purpose and has to come back as 2.
    AppProfile().WriteInt(QStringLiteral("ExportOptions"), QStringLiteral("fontzoom"), 150);
    AppProfile().WriteInt(QStringLiteral("ExportOptions"), QStringLiteral("fontweight"), 7);
    CExportOptionsDlg wide(1024);
    EXPECT_EQ(wide.options().defaultPointSize, 16);
    // 16 points at 150 percent are 24, and at 400 percent, set below, 64. Restoring the defaults
    // goes back to 100 percent, hence 16 again.
    EXPECT_EQ(wide.options().PointSize(), 24);
    EXPECT_EQ(wide.options().weight, 2) << "clamped";
    EXPECT_EQ(wide.sizeLabel()->text(), QStringLiteral("24"));
    wide.zoomSlider()->setValue(400);
    EXPECT_EQ(wide.sizeLabel()->text(), QStringLiteral("64"));
    wide.RestoreDefaults();
    EXPECT_EQ(wide.options().PointSize(), 16);
    EXPECT_EQ(wide.options().weight, 1);
    wide.reject();
    EXPECT_EQ(AppProfile().GetInt(QStringLiteral("ExportOptions"), QStringLiteral("fontzoom"), 0), 150)
        << "Cancel keeps nothing";
    // A very narrow picture gives a size of 0 and is not raised to some smallest readable size.
    EXPECT_EQ(CExportOptionsDlg(50).options().PointSize(), 0);
    // This test has no fixture around it, so it removes its own section from the profile.
    AppProfile().RemoveSection(QStringLiteral("ExportOptions"));
}

} // namespace

// A calibration is part of the picture's file: setting one is an edit the window shows and the
// closing question protects, and the resolution pane shows it at once.
TEST_F(CalibrationCommandsTest, ResolutionMarksThePictureModifiedAndShowsInTheStatusBarAtOnce) {
    CScopeView* view = OpenPicture(GreyPicture(64, 48, 10));
    ASSERT_NE(view, nullptr);
    // The title of the unmodified window is kept, so that the star can be checked both when it
    // appears and when saving takes it away.
    const QString title = view->Frame()->windowTitle();
    EXPECT_FALSE(SaveEnabled());
    EXPECT_TRUE(PaneText(kResolutionPane).endsWith(QStringLiteral("NA")))
        << PaneText(kResolutionPane).toStdString();

    SetResolutionPerMillimetre(QStringLiteral("250"));
    // 250 pixels per millimetre are 250000 per metre, the unit the document keeps. The status pane
    // shows the value per millimetre, 250.0.
    EXPECT_DOUBLE_EQ(view->Document().Calibration(), 250000);
    EXPECT_TRUE(view->Document().ImageModified());
    EXPECT_EQ(view->Frame()->windowTitle(), title + QLatin1Char('*'));
    EXPECT_TRUE(SaveEnabled());
    EXPECT_TRUE(PaneText(kResolutionPane).contains(QStringLiteral("250.0")))
        << PaneText(kResolutionPane).toStdString();

    // Closing asks (the bench cancels) and the window stays with its calibration.
    const int asked = answers().questions;
    view->Frame()->close();
    Pump();
    EXPECT_EQ(answers().questions, asked + 1);
    ASSERT_EQ(Frames().size(), 1u);

    // Saved, the calibration is in the file: a new window of it shows it unmodified.
    Run(cmd::ID_FILE_SAVE);
    EXPECT_FALSE(view->Document().ImageModified());
    EXPECT_EQ(view->Frame()->windowTitle(), title);
    CloseWindows();
    answers().toOpen = {dir_.filePath(QStringLiteral("picture.tif"))};
    Run(cmd::ID_FILE_OPEN);
    ASSERT_EQ(Frames().size(), 1u);
    // The view is fetched anew, because the earlier pointer belongs to a window that CloseWindows
    // has closed.
    CScopeView* again = Frames().back()->View();
    EXPECT_DOUBLE_EQ(again->Document().Calibration(), 250000);
    EXPECT_FALSE(again->Document().ImageModified());
}

TEST_F(CalibrationCommandsTest, TheSameResolutionAgainLeavesThePictureUnmodified) {
    CScopeView* view = OpenPicture(GreyPicture(64, 48, 10));
    ASSERT_NE(view, nullptr);
    SetResolutionPerMillimetre(QStringLiteral("250"));
    // Saving clears the modified mark, so any mark found after the second, identical answer could
    // only come from that answer.
    Run(cmd::ID_FILE_SAVE);
    ASSERT_FALSE(view->Document().ImageModified());
    SetResolutionPerMillimetre(QStringLiteral("250"));
    EXPECT_FALSE(view->Document().ImageModified());
    EXPECT_FALSE(view->Frame()->windowTitle().endsWith(QLatin1Char('*')));
}

TEST_F(CalibrationCommandsTest, CalibrateOnAStillPictureMarksItModified) {
    Magnifications().Clear();
    CScopeView* view = OpenPicture(GreyPicture(200, 150, 60));
    ASSERT_NE(view, nullptr);
    Run(cmd::ID_MEASURE_CALIBRATE);
    auto* dialog = view->findChild<CCalibrateDlg*>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(AcceptAs40X(*dialog));
    EXPECT_DOUBLE_EQ(view->Document().Calibration(), 4000000);
    EXPECT_TRUE(view->Document().ImageModified());
    EXPECT_TRUE(view->Frame()->windowTitle().endsWith(QLatin1Char('*')));
    EXPECT_TRUE(SaveEnabled());
    // 200 pixels for 0.05 mm, shown per millimetre as 4000.0, while the document holds 4000000 per
    // metre.
    EXPECT_TRUE(PaneText(kResolutionPane).contains(QStringLiteral("4000.0")))
        << PaneText(kResolutionPane).toStdString();
    Magnifications().Clear();
}
