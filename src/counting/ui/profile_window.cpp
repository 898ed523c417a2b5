/*
 * Samples the picture under the selected line of one image window, shows the samples in a graph
 * and exports them. UpdateProfile is the centre: ShowFor and FollowActiveWindow set window_ and
 * call it directly, while ScheduleUpdate reaches it through the event loop. It compares new
 * samples with last_ and leaves the graph alone when nothing changed. The toolbar is built from
 * kButtons, and its actions are found again by command id. The Ask methods run the dialogs and
 * then pass the chosen path to the methods that write the file.
 */
#include "counting/ui/profile_window.h"

#include "counting/plot_image_source.h"
#include "counting/profile_export.h"
#include "counting/profile_shape.h"
#include "counting/ui/channel_dialog.h"
#include "counting/ui/graph_control.h"
#include "document/new_image_window.h"
#include "image/dib_convert.h"
#include "measure/model/layer_set.h"
#include "platform/command_ids.h"
#include "processing/ui/window_capture.h"
#include "sdk/imagefile/fotrix.h"
#include "sdk/lngx/lngx.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QColorDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// One toolbar entry. An id of 0 makes a separator, whose null key and icon are not read. The
// prefix is put before the translated text, so both axes share one string: "X " and "Y " with
// ids_zoomin.
struct Button {
    unsigned id;
    const char* prefix;
    const char* key;
    const char* icon;
};

// The order here is the order on the toolbar. An id that the constructor connects or
// RefreshButtons enables must be listed, because action() returns null for an id it cannot find.
const Button kButtons[] = {
    {cmd::ID_PROFILE_BEST_FIT, "", "ids_pdbestfit", "zoom-fit-best"},
    {0, "", nullptr, nullptr},
    {cmd::ID_PROFILE_ZOOM_IN_X, "X ", "ids_zoomin", "zoom-in"},
    {cmd::ID_PROFILE_ZOOM_OUT_X, "X ", "ids_zoomout", "zoom-out"},
    {cmd::ID_PROFILE_ZOOM_IN_Y, "Y ", "ids_zoomin", "zoom-in"},
    {cmd::ID_PROFILE_ZOOM_OUT_Y, "Y ", "ids_zoomout", "zoom-out"},
    {0, "", nullptr, nullptr},
    {cmd::ID_PROFILE_COPY, "", "ids_urtoolbarcopy", "edit-copy"},
    {cmd::ID_PROFILE_CAPTURE, "", "ids_capture", "camera-photo"},
    {cmd::ID_PROFILE_SAVE_AS, "", "ids_saveas", "document-save-as"},
    {0, "", nullptr, nullptr},
    {cmd::ID_PROFILE_EXPORT_WORKBOOK, "", "ids_exportexcel", "x-office-spreadsheet"},
    {cmd::ID_PROFILE_EXPORT_TEXT, "", "ids_export", "text-plain"},
    {0, "", nullptr, nullptr},
    {cmd::ID_PROFILE_BACKGROUND, "", "ids_background", "color-management"},
};

} // namespace

// A tool window: it stays above the main window while the user clicks the picture to draw the line.
CProfileDlg::CProfileDlg(PlotImageSource& source, QWidget* parent)
    : QWidget(parent, Qt::Tool), source_(source), toolbar_(new QToolBar(this)), graph_(new CGraphImpl(this)) {
    setObjectName(QStringLiteral("CProfileDlg"));
    setWindowTitle(lngx_string("ids_profile"));
    graph_->setObjectName(QStringLiteral("1418"));
    toolbar_->setObjectName(QStringLiteral("profileToolbar"));
    toolbar_->setMovable(false);
    for (const Button& b : kButtons) {
        if (!b.id) {
            toolbar_->addSeparator();
            continue;
        }
        const QString text = QString::fromLatin1(b.prefix) + lngx_string(b.key);
        QAction* a = toolbar_->addAction(QIcon::fromTheme(QString::fromLatin1(b.icon)), text);
        // The id as object name is the key that action() searches for.
        a->setObjectName(QString::number(b.id));
        a->setToolTip(text);
        a->setData(b.id);
    }
    connect(action(cmd::ID_PROFILE_BEST_FIT), &QAction::triggered, graph_, &CGraphImpl::ResetView);
    connect(action(cmd::ID_PROFILE_ZOOM_IN_X), &QAction::triggered, this, [this] { graph_->ZoomIn(true); });
    connect(action(cmd::ID_PROFILE_ZOOM_OUT_X), &QAction::triggered, this, [this] { graph_->ZoomOut(true); });
    connect(action(cmd::ID_PROFILE_ZOOM_IN_Y), &QAction::triggered, this, [this] { graph_->ZoomIn(false); });
    connect(action(cmd::ID_PROFILE_ZOOM_OUT_Y), &QAction::triggered, this,
            [this] { graph_->ZoomOut(false); });
    connect(action(cmd::ID_PROFILE_COPY), &QAction::triggered, this, &CProfileDlg::CopyPicture);
    connect(action(cmd::ID_PROFILE_CAPTURE), &QAction::triggered, this, &CProfileDlg::CapturePicture);
    connect(action(cmd::ID_PROFILE_SAVE_AS), &QAction::triggered, this, &CProfileDlg::AskSavePicture);
    connect(action(cmd::ID_PROFILE_EXPORT_TEXT), &QAction::triggered, this, &CProfileDlg::AskExportText);
    connect(action(cmd::ID_PROFILE_EXPORT_WORKBOOK), &QAction::triggered, this,
            &CProfileDlg::AskExportWorkbook);
    connect(action(cmd::ID_PROFILE_BACKGROUND), &QAction::triggered, this, &CProfileDlg::AskBackground);
    // Zooming can reach a limit, so the buttons are checked again whenever the graph reports a
    // changed view.
    connect(graph_, &CGraphImpl::viewChanged, this, &CProfileDlg::RefreshButtons);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar_);
    layout->addWidget(graph_, 1);
    resize(560, 320);
    RefreshButtons();
}

// Finds the action by the name the constructor gave it, the decimal text of the command id; null
// when there is none.
QAction* CProfileDlg::action(unsigned id) const {
    return toolbar_->findChild<QAction*>(QString::number(id));
}

// Best fit and the exports need samples. Copy, capture, save and background work on the graph
// itself and are left enabled here.
void CProfileDlg::RefreshButtons() {
    const auto& view = graph_->view();
    action(cmd::ID_PROFILE_ZOOM_IN_X)->setEnabled(view.CanZoomIn(true));
    action(cmd::ID_PROFILE_ZOOM_OUT_X)->setEnabled(view.CanZoomOut(true));
    action(cmd::ID_PROFILE_ZOOM_IN_Y)->setEnabled(view.CanZoomIn(false));
    action(cmd::ID_PROFILE_ZOOM_OUT_Y)->setEnabled(view.CanZoomOut(false));
    for (unsigned id :
         {cmd::ID_PROFILE_BEST_FIT, cmd::ID_PROFILE_EXPORT_TEXT, cmd::ID_PROFILE_EXPORT_WORKBOOK})
        action(id)->setEnabled(view.HasData());
}

// Opens the window again after closeEvent has hidden it, and samples at once, since
// FollowActiveWindow ignores changes while it is hidden.
void CProfileDlg::ShowFor(QObject* window) {
    show();
    raise();
    window_ = window;
    UpdateProfile();
}

void CProfileDlg::UpdateProfile() {
    ProfileSamples samples;
    // The source answers for the active window, so sampling while another one is active would take
    // the wrong picture. In that case samples stays as constructed.
    if (window_ && window_ == source_.ActiveWindow()) {
        const PackedDib* image = source_.ActiveImage();
        LayerSet* layers = source_.ActiveLayers();
        if (image && layers)
            samples = SampleProfile(*image, SelectedProfileWalk(*layers));
        else if (layers)
            source_.SampleLive(SelectedProfileWalk(*layers), &samples);
    }
    // Equal samples leave the graph untouched. The count is compared too, so that last_ is not
    // trusted when the graph holds a different number of samples: 200 equal values return early
    // only if the graph also has 200.
    if (samples.values == last_.values && samples.maximum == last_.maximum &&
        graph_->view().count() == samples.values.size())
        return;
    bool refused = false;
    // A maximum of 0 is taken as no profile, for instance when nothing was sampled, and empties
    // the graph.
    if (samples.maximum == 0) {
        graph_->Clear();
    } else {
        graph_->SetData(samples, &refused);
    }
    // last_ must describe what the graph accepted. Storing refused samples would make the next
    // update take them for ones already shown.
    if (!refused)
        last_ = std::move(samples);
    RefreshButtons();
}

// The first call queues one update and later calls return until it runs, so five edits handled in
// one go lead to one sampling. With this window as context, the queued call is dropped if the
// window is destroyed first.
void CProfileDlg::ScheduleUpdate() {
    if (updatePending_)
        return;
    updatePending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the update, so a change that arrives during it can queue another one.
            updatePending_ = false;
            UpdateProfile();
        },
        Qt::QueuedConnection);
}

// No active window (the profile window itself took the focus) keeps the last one's profile.
void CProfileDlg::FollowActiveWindow() {
    if (!isVisible())
        return;
    // The same window becoming active again is not sampled anew; its own changes come through
    // ScheduleUpdate.
    if (QObject* active = source_.ActiveWindow(); active && active != window_) {
        window_ = active;
        UpdateProfile();
    }
}

// Closing hides the window and refuses the event, so the object, its graph and last_ remain for
// the next ShowFor.
void CProfileDlg::closeEvent(QCloseEvent* event) {
    hide();
    event->ignore();
}

void CProfileDlg::Report(const QString& why) {
    QMessageBox::warning(this, windowTitle(), why);
}

// Takes the graph as captured from its widget, without the toolbar. An empty capture leaves the
// clipboard as it was.
void CProfileDlg::CopyPicture() {
    const PackedDib picture = capture_window_dib(graph_);
    if (picture.empty())
        return;
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setImage(PackedDibToQImage(picture));
}

void CProfileDlg::CapturePicture() {
    const PackedDib picture = capture_window_dib(graph_);
    if (!picture.empty())
        OpenImageCopy(picture);
}

// Renders the graph through RenderDib instead of capturing the widget. An empty picture and a
// failed save both return false with the same message; why may be null.
bool CProfileDlg::SavePicture(const QString& path, QString* why) {
    const PackedDib picture = graph_->RenderDib();
    ImageFileInfo info{};
    if (picture.empty() || !Fotrix_Save(QFile::encodeName(path).toStdString(), picture, &info)) {
        if (why)
            *why = QStringLiteral("%1: %2").arg(path, lngx_string("ids_savefailed"));
        return false;
    }
    return true;
}

// Without samples it returns false and leaves *why unchanged, so a caller that reports the reason
// should check HasData first, as AskExportText does.
bool CProfileDlg::ExportText(const QString& path, const ProfileTextChannels& channels, QString* why) {
    unsigned maximum = 0;
    const auto samples = graph_->GetData(&maximum);
    if (samples.empty())
        return false;
    return WriteProfileText(path, samples, int(maximum), channels, why);
}

// Same rule as ExportText: no samples means false with *why unchanged.
bool CProfileDlg::ExportWorkbook(const QString& path, QString* why) {
    unsigned maximum = 0;
    const auto samples = graph_->GetData(&maximum);
    if (samples.empty())
        return false;
    return WriteProfileWorkbook(path, samples, int(maximum), why);
}

void CProfileDlg::AskSavePicture() {
    QString filter;
    const QString path = QFileDialog::getSaveFileName(
        this, lngx_string("ids_saveas"), {},
        QStringLiteral("PNG Files (*.png);;Bitmap Files (*.bmp);;All Files (*)"), &filter);
    if (path.isEmpty())
        return;
    // A name without a suffix gets one: "plot" becomes "plot.png", while "plot.bmp" stays.
    const QString chosen = QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".png") : path;
    QString why;
    if (!SavePicture(chosen, &why))
        Report(why);
}

void CProfileDlg::AskExportText() {
    if (!graph_->view().HasData())
        return;
    // The channels are chosen before the file name; cancelling either dialog writes nothing.
    CChannelDlg channels(this);
    if (channels.exec() != QDialog::Accepted)
        return;
    QString path = QFileDialog::getSaveFileName(this, lngx_string("ids_export"), {},
                                                QStringLiteral("Text File (*.txt);;All Files (*)"));
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".txt");
    QString why;
    if (!ExportText(path, channels.channels(), &why))
        Report(why);
}

void CProfileDlg::AskExportWorkbook() {
    // Checked before the file dialog, so the user is not asked for a name when there is nothing to
    // write.
    if (!graph_->view().HasData())
        return;
    QString path = QFileDialog::getSaveFileName(this, lngx_string("ids_exportexcel"), {},
                                                QStringLiteral("Excel Workbook (*.xlsx)"));
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".xlsx");
    QString why;
    if (!ExportWorkbook(path, &why))
        Report(why);
}

void CProfileDlg::AskBackground() {
    // A cancelled dialog returns an invalid colour, which keeps the present background.
    const QColor colour = QColorDialog::getColor(graph_->backColor(), this, lngx_string("ids_background"));
    if (colour.isValid())
        graph_->SetBackColor(colour);
}
