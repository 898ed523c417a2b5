/*
 * The tool window shows the mean grey level of one rectangle, and an overlay on the view lets the
 * user drag that rectangle. The dialog owns the current area; the overlay reads it from there and
 * hands each change back through MeasureRect. A still image is measured at once, while a live
 * window starts the capture library on the area and gets its readings later as messages in
 * event(). Closing deletes the dialog, and its destructor stops the live measurement.
 */
#include "camera/ui/grey_level_dlg.h"

#include "camera/capture_grey_level.h"
#include "camera/grey_area_drag.h"
#include "camera/grey_level_text.h"
#include "camera/ui/camera_window.h"
#include "document/image_document.h"
#include "document/image_window.h"
#include "document/live_geometry.h"
#include "document/window_dialogs.h"
#include "platform/command_ids.h"
#include "platform/messages.h"
#include "platform/module_host.h"
#include "sdk/capture/grey_level.h"
#include "sdk/lngx/lngx.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>

namespace {

// The camera window's capture handle while its source is open; null otherwise.
HVCORE OpenCapture(ImageWindow* window) {
    CameraWindowController* camera = window ? CameraWindowController::Of(window) : nullptr;
    return camera ? camera->session().capture : nullptr;
}

// The area the window measures: the view's grey-level area, or the middle third of the picture.
QRect StartArea(ImageWindow* window) {
    const QRectF area = window->GreyArea();
    if (!area.isEmpty())
        return area.toRect();
    int width = LiveFrameWidth(), height = LiveFrameHeight();
    if (!IsLiveKind(window->Kind()))
        if (const PackedDib* image = window->Document().Image()) {
            // The height is taken without its sign, as a DIB stored top-down has a negative one.
            width = image->width();
            height = std::abs(image->height());
        }
    // Both corners lie inside the rectangle, hence the - 1. A width of 1920 gives left 640 and
    // right 1279, which is 640 pixels.
    return QRect(QPoint(width / 3, height / 3), QPoint(width - width / 3 - 1, height - height / 3 - 1));
}

// A live window needs an open capture handle, a still one an image that GreyLevelMeasurable
// accepts; no window means no.
bool CanMeasure(ImageWindow* window) {
    if (!window)
        return false;
    if (IsLiveKind(window->Kind()))
        return OpenCapture(window) != nullptr;
    const PackedDib* image = window->Document().Image();
    return image && GreyLevelMeasurable(*image);
}

// Live windows all use the one live display zoom, a still image the zoom of its own window.
double ShownZoom(const ImageWindow& view) {
    return IsLiveKind(view.Kind()) ? LiveGeometry().displayZoom.value() : view.Zoom().value();
}

// The measured area outlined over the view while its grey-level window shows; the user drags it
// (inside: the whole area, at a corner: that corner) and the window measures the new area.
class GreyLevelAreaOverlay final : public ViewOverlay {
public:
    explicit GreyLevelAreaOverlay(CGreycalibrationDlg* dialog) : dialog_(dialog) {}
    // The tracked pointer turns null when the dialog is deleted, so an overlay that is still held
    // afterwards draws nothing and takes no press.
    bool HasSomethingToDraw(const ImageWindow&) const override { return dialog_ && dialog_->isVisible(); }
    bool MousePress(ImageWindow& view, QPoint client) override {
        if (!HasSomethingToDraw(view))
            return false;
        const double zoom = ShownZoom(view);
        const QPointF at = ImagePoint(view, client);
        // The reach of 4 is meant on the screen and is converted to image pixels: at zoom 0.5 it
        // becomes 8. The lower bound of 0.01 keeps a zero zoom out of the division.
        part_ = HitGreyArea(dialog_->area(), at, 4 / std::max(zoom, 0.01));
        if (part_ == GreyAreaPart::None)
            return false;
        start_ = at;
        // The drag works from the area and point at the press, not from the last move, so rounding
        // to whole pixels does not add up along the way.
        startArea_ = dialog_->area();
        view.SetCursor(part_ == GreyAreaPart::Whole ? Qt::SizeAllCursor : Qt::SizeFDiagCursor);
        return true;
    }
    void MouseDrag(ImageWindow& view, QPoint client) override {
        if (part_ == GreyAreaPart::None || !dialog_)
            return;
        const QPointF at = ImagePoint(view, client);
        const QPoint delta((at - start_).toPoint());
        const QRect moved = DragGreyArea(startArea_, part_, delta, view.PictureSize());
        // Mouse moves that round to the same rectangle are dropped, since each call measures the
        // image again or starts the capture measurement again.
        if (moved != dialog_->area())
            dialog_->MeasureRect(moved);
    }
    void MouseRelease(ImageWindow& view, QPoint client, bool commit) override {
        // A committed release counts as one last move to the release point; an abandoned one puts
        // the area from the press back. part_ is cleared only afterwards, because both branches
        // still test it.
        if (commit)
            MouseDrag(view, client);
        else if (dialog_ && part_ != GreyAreaPart::None)
            dialog_->MeasureRect(startArea_);
        part_ = GreyAreaPart::None;
        view.UnsetCursor();
    }
    void Draw(QPainter& painter, const ImageWindow& view) override {
        if (!HasSomethingToDraw(view))
            return;
        const double zoom = ShownZoom(view);
        const QRect area = dialog_->area();
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(QColor(0, 255, 255), 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        // The pen draws on the far edge of the rectangle, so one pixel is taken off. An area with
        // left 10 and width 100 at zoom 1 gets its lines at 10 and 109, its first and last
        // columns.
        painter.drawRect(
            QRectF(area.left() * zoom, area.top() * zoom, area.width() * zoom - 1, area.height() * zoom - 1));
        painter.restore();
    }

private:
    // A client point in image pixels.
    static QPointF ImagePoint(const ImageWindow& view, QPoint client) {
        // Scrolling is added and the picture's offset in the view removed before the zoom is
        // divided out. Client x 50, scrolled by 100, with the picture at 10 and zoom 2, gives (50
        // + 100 - 10) / 2 = 70.
        const QPoint shown = client + view.ScrollPosition() - view.ImageRect().topLeft();
        const double zoom = std::max(ShownZoom(view), 0.01);
        return QPointF(shown) / zoom;
    }

    QPointer<CGreycalibrationDlg> dialog_;
    // Anything but None means that a drag is running.
    GreyAreaPart part_ = GreyAreaPart::None;
    QPointF start_;
    QRect startArea_;
};

ImageWindow* ActiveFrame(ModuleHost& host) {
    auto* windows = host.Find<ImageWindows>();
    return windows ? windows->Of(host.Window().ActiveChild()) : nullptr;
}

} // namespace

CGreycalibrationDlg::CGreycalibrationDlg(ImageWindow* window)
    : QDialog(OwnDialogParent(window), Qt::Tool), window_(window),
      camera_(IsLiveKind(window->Kind()) ? CameraWindowController::Of(window) : nullptr),
      level_(new QLineEdit) {
    setObjectName(QStringLiteral("387"));
    setWindowTitle(lngx_string("IDD_GREYCALIBRATION"));
    level_->setObjectName(QStringLiteral("1039"));
    level_->setReadOnly(true);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Average Gray:"), level_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::close);
    // OK, full screen, deactivation and the menu command all go through close(), so each of them
    // also deletes the dialog. Pointers to it must not be kept across a close.
    setAttribute(Qt::WA_DeleteOnClose);
    area_ = StartArea(window);
    // The area must be set before the overlay is handed to the window, as the overlay draws
    // whatever area() returns.
    outline_ = std::make_shared<GreyLevelAreaOverlay>(this);
    window->SetOverlay(ViewOverlay::GreyLevelArea, outline_);
    // Full screen takes the window's place: the window closes and its area goes with it.
    connect(window, &ImageWindow::fullScreenEntering, this, &QDialog::close);
    // Another image window becoming active ends the measurement; the program losing the input
    // (another program, a dialog) does not deactivate the window, so that leaves it open.
    connect(window, &ImageWindow::activationChanged, this, [this](bool active) {
        if (!active)
            close();
    });
    // The field shows the text for "no value" until a measurement arrives.
    level_->setText(GreyLevelText(std::nullopt));
    if (Live()) {
        // Start is called directly because MeasureRect without an area does nothing on a live
        // window. The dialog is passed along, and event() receives the readings.
        if (camera_ && camera_->session().capture)
            CaptureGreyLevel(camera_->session().capture).Start(area_, this);
    } else {
        MeasureRect(std::nullopt);
    }
}

// The capture was given a pointer to this dialog, so the measurement has to be stopped before the
// object is gone.
CGreycalibrationDlg::~CGreycalibrationDlg() {
    StopLive();
}

CGreycalibrationDlg* CGreycalibrationDlg::Of(const ImageWindow* window) {
    QWidget* parent = OwnDialogParent(window);
    // Only direct children are searched, which matches the constructor: it makes the dialog a
    // child of the same OwnDialogParent.
    return parent ? parent->findChild<CGreycalibrationDlg*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

bool CGreycalibrationDlg::Live() const {
    // This asks whether there is a camera controller, not whether its source is open; users of the
    // capture handle test that separately.
    return !camera_.isNull();
}

void CGreycalibrationDlg::StopLive() {
    if (camera_ && camera_->session().capture)
        CaptureGreyLevel(camera_->session().capture).Stop();
}

void CGreycalibrationDlg::MeasureRect(std::optional<QRect> area) {
    if (area) {
        area_ = *area;
        outline_->Changed();
    }
    if (Live()) {
        // With no new area a running live measurement is left as it is; only a still image is read
        // again.
        if (camera_->session().capture && area)
            CaptureGreyLevel(camera_->session().capture).Start(area_, this);
        return;
    }
    if (!window_)
        return;
    const PackedDib* image = window_->Document().Image();
    level_->setText(GreyLevelText(image ? MeanGreyLevel(*image, area_) : std::nullopt));
}

void CGreycalibrationDlg::closeEvent(QCloseEvent* event) {
    // The view drops the outline at its next paint.
    outline_->Changed();
    QDialog::closeEvent(event);
}

QString CGreycalibrationDlg::levelText() const {
    return level_->text();
}

bool CGreycalibrationDlg::event(QEvent* event) {
    if (event->type() == ScopeMessageEvent::EventType()) {
        auto* message = static_cast<ScopeMessageEvent*>(event);
        if (message->message() == msg::MSG_GREY_LEVEL) {
            // The reading travels inside the message's wParam, so no call back into the capture
            // library is needed here.
            level_->setText(GreyLevelTextOfMessage(message->wParam()));
            return true;
        }
    }
    return QDialog::event(event);
}

void RegisterGreyLevelCommand(ModuleHost& host) {
    CommandRegistration command;
    command.id = cmd::ID_GRAY_CALIBRATION;
    command.run = [&host] {
        ImageWindow* window = ActiveFrame(host);
        if (CGreycalibrationDlg* open = CGreycalibrationDlg::Of(window)) {
            open->close();
            return;
        }
        if (!CanMeasure(window))
            return;
        auto* dialog = new CGreycalibrationDlg(window);
        dialog->show();
    };
    command.update = [&host] {
        ImageWindow* window = ActiveFrame(host);
        CommandState state;
        // An open dialog keeps the command enabled even when measuring is no longer possible, so
        // that the user can still close it from the menu.
        state.enabled = CGreycalibrationDlg::Of(window) != nullptr || CanMeasure(window);
        return state;
    };
    host.AddCommand(std::move(command));
}
