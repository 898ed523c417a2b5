/*
 * Registers three commands: calibrating with a line over the picture, editing the list of
 * magnifications, and setting the picture's DPI. Start fills the replaceable dialog and question
 * functions, then adds the commands and menus. Calibrating ties two objects together: the overlay
 * draws the line and reports drags to the dialog, and the dialog's signals refresh the overlay's
 * text and end style, set the view's resolution or store the list. The dialog is shown without
 * blocking and deletes itself on closing, so its connections guard the view with a QPointer. The
 * other two commands block until their dialog is answered and change nothing unless it was
 * accepted.
 */
#include "camera/ui/calibration_module.h"

#include "camera/ui/calibrate_dialog.h"
#include "camera/ui/calibration_line_overlay.h"
#include "document/image_window.h"
#include "document/window_dialogs.h"
#include "platform/frame_kind.h"

#include "camera/ui/dpi_dialog.h"
#include "camera/ui/magnification_dialogs.h"
#include "document/active_document.h"
#include "document/image_document.h"
#include "document/live_geometry.h"
#include "measure/model/magnification_file.h"
#include "measure/model/magnification_sync.h"
#include "platform/app_settings.h"
#include "platform/command_ids.h"
#include "platform/message_ids.h"
#include "platform/messages.h"
#include "sdk/lngx/lngx.h"
#include "view/ui/dialog_checks.h"

#include <QApplication>
#include <QDir>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>

#include <cmath>

namespace {

using TB = ToolbarGroup;

constexpr CommandDeclaration kCalibrationCommands[] = {
    {cmd::ID_MEASURE_CALIBRATE, {"measure", "ids_calibrate", {TB::Calibrate, 10}}},
};

constexpr MenuEntry kCalibrationMenus[] = {
    {"mnu_image", MenuGroup::ImageGeometry, 40, cmd::ID_IMAGE_DPI},
    {"mnu_measure", MenuGroup::MeasureCalibrate, 10, cmd::ID_MEASURE_CALIBRATE},
    {"mnu_units", MenuGroup::Units, 10, cmd::ID_MAGNIFICATION},
};

// Null at any step of the lookup gives null: no document source, no document or no picture. The
// DPI command uses it both for its enabled state and as its guard when it runs.
PackedDib* ActivePicture(ModuleHost& host) {
    ActiveDocument* active = host.Find<ActiveDocument>();
    ImageDocument* document = active ? active->Document() : nullptr;
    return document ? document->ImageForWriting() : nullptr;
}

// The list changed: the file follows at once (merged with what other running instances wrote) and
// the main window's list too.
void StoreMagnifications(ModuleHost& host) {
    // An empty path skips the write without a warning. A failed write shows the path, but the list
    // in memory stays as edited.
    const QString path = MagnificationFilePath();
    if (!path.isEmpty() && !StoreMagnificationsMerged(&Magnifications(), &MagnificationsOnDisk(), path))
        QMessageBox::warning(host.Window().Widget(), QString(),
                             lngx_string("ids_errorfile") + QStringLiteral("\n") +
                                 QDir::toNativeSeparators(path));
    // Posted after a failed write too, because the list in memory has changed either way and the
    // main window shows that one.
    if (QWidget* window = host.Window().Widget())
        PostScopeMessage(window, msg::MSG_MAGNIFICATION_CHANGED, 1);
}

ImageWindow* ActiveView(ModuleHost& host) {
    auto* windows = host.Find<ImageWindows>();
    return windows ? windows->Of(host.Window().ActiveChild()) : nullptr;
}

// The line starts across the middle of what the window shows, from a tenth to nine tenths of its
// width, in image pixels.
std::pair<QPointF, QPointF> InitialCalibrationLine(const ImageWindow& view) {
    // Works in window pixels first and multiplies by f, the image pixels per window pixel, at the
    // end. At a zoom of 1:2, f is 2.
    const QRect shown = view.ImageRect();
    const QPoint scroll = view.ScrollPosition();
    const QRect client(QPoint(0, 0), view.ClientSize());
    const ZoomRatio zoom = view.Zoom();
    const double f = double(zoom.den) / zoom.num;
    // A picture taller than the window is scrolled, so the scroll offset is added to half the
    // window height. A smaller one starts at shown.top() inside the window: 400 high at top 100 in
    // a window of 600 gives 300 - 100 = 200, its own middle.
    const double y = shown.height() > client.height() ? (scroll.y() + client.height() * 0.5) * f
                                                      : (client.height() * 0.5 - shown.top()) * f;
    // Example at zoom 1:2 with a window 800 wide, scrolled by 200: the ends are (80 + 200) * 2 =
    // 560 and (720 + 200) * 2 = 1840.
    if (shown.width() > client.width())
        return {{(client.width() * 0.1 + scroll.x()) * f, y}, {(client.width() * 0.9 + scroll.x()) * f, y}};
    // The whole width is visible, so the tenths are taken from the picture and not from the
    // window. Shown 400 wide at zoom 1:2, the line runs from 80 to 720.
    return {{shown.width() * 0.1 * f, y}, {shown.width() * 0.9 * f, y}};
}

// The size of the picture the line lies on: the live frame's for a live window.
QSize ShownSize(const ImageWindow& view) {
    if (IsLiveKind(view.Kind()))
        return {LiveFrameWidth(), LiveFrameHeight()};
    // A DIB stores a negative height for rows that run top-down, hence abs. Without a picture the
    // size is empty, which differs from that of any real picture.
    const PackedDib* image = view.Document().Image();
    return image ? QSize(image->width(), std::abs(image->height())) : QSize();
}

// Finds the dialog through the view's own dialog parent instead of calibrating_, which knows just
// the one opened last. Several views can therefore calibrate at the same time, with one dialog per
// view.
CCalibrateDlg* CalibrationDialogOf(const ImageWindow& view) {
    QWidget* parent = OwnDialogParent(&view);
    return parent ? parent->findChild<CCalibrateDlg*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

bool HoldsStillImage(FrameKind kind) {
    return kind == FrameKind::Image || kind == FrameKind::Stitch || kind == FrameKind::Edf;
}

} // namespace

// Not a pure check: it may show a message or ask a question, so it belongs after the silent
// guards. An empty question function counts as a yes.
bool CalibrationModule::MayCalibrate(const ImageWindow& view) {
    if (!IsLiveKind(view.Kind())) {
        const ZoomRatio zoom = view.Zoom();
        return zoom.num >= zoom.den || !askZoomBelowOne || askZoomBelowOne(100.0 * zoom.num / zoom.den);
    }
    // A live calibration holds for the full sensor without binning only.
    const LiveFrameGeometry& g = LiveGeometry();
    // Unknown sensor dimensions refuse as well as a reduced size. A video of 1920 x 1080 from a
    // largest size of 3840 x 2160 stops here, and the message names both sizes.
    if (g.largestWidth <= 0 || g.largestHeight <= 0 || g.videoWidth != g.largestWidth ||
        g.videoHeight != g.largestHeight) {
        inform(lngx_string("ids_videocalibratemax1")
                   .arg(g.videoWidth)
                   .arg(g.videoHeight)
                   .arg(g.largestWidth)
                   .arg(g.largestHeight));
        return false;
    }
    // Binning is tested separately, since the frame size check above does not look at the divisor.
    if (g.binningDivisor > 1) {
        inform(lngx_string("ids_calibratebin").arg(g.binningDivisor));
        return false;
    }
    const ZoomRatio zoom = g.displayZoom;
    // Rounded before the comparison, so 199:200 (99.5 %) becomes 100 and raises no question. A
    // zero denominator counts as 100 % and avoids the division.
    const int percent = zoom.den ? int(std::lround(100.0 * zoom.num / zoom.den)) : 100;
    return percent >= 100 || !askLiveZoomBelowOne || askLiveZoomBelowOne(percent);
}

void CalibrationModule::OpenCalibration(ModuleHost& host) {
    ImageWindow* view = ActiveView(host);
    // The order matters: MayCalibrate comes last, so nobody is asked about the zoom when there is
    // no picture or the dialog is already open.
    if (!view || !view->HasImage() || CalibrationDialogOf(*view) || !MayCalibrate(*view))
        return;
    auto overlay = CalibrationLineOverlay::Install(*view);
    auto* dialog = new CCalibrateDlg(HoldsStillImage(view->Kind()), OwnDialogParent(view));
    // Closing deletes the dialog. calibrating_ is a QPointer and turns null by itself then.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    calibrating_ = dialog;
    // The view can be destroyed while signals of the dialog are still connected, so the lambdas
    // test this pointer instead of holding a bare one.
    const QPointer<ImageWindow> watched(view);
    // Pulls the label and the end-line setting afresh on each lineChanged, so the overlay needs no
    // link of its own to the settings. The captured shared pointer keeps the overlay alive even
    // after it has left the view's slot.
    auto repaint = [watched, overlay, dialog] {
        if (!watched)
            return;
        overlay->SetDistanceText(dialog->LineLabel());
        overlay->SetEndLines(Settings().endPoint == 1);
        overlay->Changed();
    };
    // The dialog is also the context object, so the connection ends with it and the bare dialog
    // pointer in the lambda is not used afterwards.
    QObject::connect(dialog, &CCalibrateDlg::lineChanged, dialog, repaint);
    QObject::connect(dialog, &CCalibrateDlg::calibrate, dialog, [watched](double r) {
        if (watched)
            watched->SetResolution(r);
    });
    QObject::connect(dialog, &CCalibrateDlg::magnificationAdded, dialog,
                     [&host] { StoreMagnifications(host); });
    // OK, Cancel and the close box end here; a view that goes takes its dialog and overlay along.
    QObject::connect(dialog, &QDialog::finished, view, [watched] {
        if (watched)
            CalibrationLineOverlay::Remove(*watched);
    });
    // The handler holds a bare dialog pointer. It depends on the finished connection above, which
    // takes the overlay out of the view when the dialog ends.
    overlay->SetMovedHandler([dialog](QPointF a, QPointF b) { dialog->SetEndPoints(a, b); });
    // Full screen takes the window's place: the dialog closes with its line, unless it asks something.
    QObject::connect(view, &ImageWindow::fullScreenEntering, dialog, [dialog] {
        // Closing would delete the dialog while its message box is still waiting for an answer.
        if (!ShowsMessageBox(*dialog))
            dialog->close();
    });
    // The picture goes: so does the dialog, unless it is asking something. A new size: the line
    // starts over across the middle.
    QObject::connect(&view->Document(), &ImageDocument::imageChanged, dialog,
                     [watched, overlay, dialog, size = ShownSize(*view)]() mutable {
                         if (!watched)
                             return;
                         if (!watched->HasImage()) {
                             if (!ShowsMessageBox(*dialog))
                                 dialog->close();
                             return;
                         }
                         const QSize now = ShownSize(*watched);
                         // A changed picture of the same size keeps the line where the user put
                         // it. The remembered size lives in the mutable lambda and has to be
                         // updated before the next change arrives.
                         if (now == size)
                             return;
                         size = now;
                         const auto [a, b] = InitialCalibrationLine(*watched);
                         overlay->Show(a, b);
                         dialog->SetEndPoints(a, b);
                     });
    const auto [first, second] = InitialCalibrationLine(*view);
    // Overlay and dialog each receive the same two ends, so the drawn line and the dialog's
    // measurement start from the same image pixels.
    overlay->Show(first, second);
    // The top-left corner of the window: the line runs across the middle.
    dialog->move(view->ClientToGlobal(QPoint(8, 8)));
    dialog->show();
    dialog->SetEndPoints(first, second);
}

void CalibrationModule::Start(ModuleHost& host) {
    // Fills this function just when it is empty, so one assigned before Start stays in place. The
    // same holds for the other replaceable functions below.
    if (!runMagnificationDialog)
        runMagnificationDialog = [](CMagDlg& dialog) { return dialog.exec() == QDialog::Accepted; };
    if (!runDpiDialog)
        runDpiDialog = [](CDpiDlg& dialog) { return dialog.exec() == QDialog::Accepted; };
    // Hands out the address of a member, so the module has to outlive whatever uses the offered
    // source.
    host.Offer<MagnificationBoxSource>(&magnificationBox_);

    host.AddCommand({cmd::ID_MAGNIFICATION,
                     [this, &host] {
                         CMagDlg dialog(Magnifications(), host.Window().Widget());
                         if (!runMagnificationDialog(dialog))
                             return;
                         // Assigning the dialog's table replaces the whole object, including its
                         // current index, so the index is saved and put back. The list may have
                         // become shorter: index 4 with three entries left points past the end,
                         // hence the clamp before anything is stored.
                         const int current = Magnifications().currentIndex();
                         Magnifications() = dialog.table();
                         Magnifications().SetCurrentIndex(current);
                         Magnifications().ClampCurrentIndex();
                         StoreMagnifications(host);
                     },
                     {}});

    if (!askZoomBelowOne)
        askZoomBelowOne = [&host](double percent) {
            // The text holds a printf-style placeholder. It must be replaced before the doubled
            // percent signs: done the other way round, its own "%%" would shrink and the first
            // pattern would no longer match. A zoom of 49.5 reads "49.5%".
            const QString text =
                lngx_string("ids_videozoomfloat")
                    .replace(QStringLiteral("%.1f%%"), QString::number(percent, 'f', 1) + QLatin1Char('%'))
                    .replace(QStringLiteral("%%"), QStringLiteral("%"));
            // No is the default button, so pressing Enter at once does not start the calibration.
            return QMessageBox::question(host.Window().Widget(), QString(), text,
                                         QMessageBox::Yes | QMessageBox::No,
                                         QMessageBox::No) == QMessageBox::Yes;
        };
    if (!askLiveZoomBelowOne)
        askLiveZoomBelowOne = [&host](int percent) {
            return QMessageBox::question(
                       host.Window().Widget(), QString(), lngx_string("ids_videozoomint").arg(percent),
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
        };
    if (!inform)
        inform = [&host](const QString& text) {
            QMessageBox::information(host.Window().Widget(), QString(), text);
        };
    host.AddCommand({cmd::ID_MEASURE_CALIBRATE, [this, &host] { OpenCalibration(host); },
                     [&host] {
                         ImageWindow* view = ActiveView(host);
                         CommandState state;
                         // Repeats the silent guards of OpenCalibration but leaves out
                         // MayCalibrate, which would bring up message boxes whenever the state is
                         // queried.
                         state.enabled = view && view->HasImage() && !CalibrationDialogOf(*view);
                         return state;
                     }});

    host.AddCommand({cmd::ID_IMAGE_DPI,
                     [this, &host] {
                         PackedDib* picture = ActivePicture(host);
                         if (!picture)
                             return;
                         BITMAPINFOHEADER* header = picture->header();
                         CDpiDlg dialog(header->biXPelsPerMeter, host.Window().Widget());
                         // An unchanged value leaves here too, so confirming the dialog without an
                         // edit does not mark the picture as modified.
                         if (!runDpiDialog(dialog) || dialog.value() == header->biXPelsPerMeter)
                             return;
                         // The header's resolution fields carry the picture's dots per inch.
                         header->biXPelsPerMeter = dialog.value();
                         // The dialog reads the horizontal value alone, but both axes are written,
                         // so the picture ends up with the same resolution in both directions.
                         header->biYPelsPerMeter = dialog.value();
                         host.Find<ActiveDocument>()->Document()->SetImageModified(true);
                     },
                     [&host] {
                         CommandState state;
                         state.enabled = ActivePicture(host) != nullptr;
                         return state;
                     }});
    host.AddMenuTable(kCalibrationMenus);
    host.DeclareCommands(kCalibrationCommands);
}
