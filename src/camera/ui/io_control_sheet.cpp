/*
 * Builds the tabbed options dialog for a camera's triggering, or falls back to a smaller dialog
 * when the camera has no I/O page. The constructor creates only the pages that fit the camera and
 * the request, and leaves the other page pointers null. OK and Apply both go through one method,
 * which visits the existing pages in tab order and stops at the first that refuses.
 */
#include "camera/ui/io_control_sheet.h"

#include "camera/camera_io_state.h"
#include "camera/ui/io_advanced_page.h"
#include "camera/ui/io_lines_page.h"
#include "camera/ui/sequence_options.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/camera/native_camera.h"
#include "sdk/lngx/lngx.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

CIoControlSheet::CIoControlSheet(NativeCameraInterface* camera, bool sequencer, QWidget* parent,
                                 std::optional<SequencePage> sequencePage)
    : QDialog(parent), tabs_(new QTabWidget(this)) {
    setWindowTitle(lngx_string("ids_options"));
    tabs_->setObjectName(QStringLiteral("tabs"));
    if (sequencePage) {
        sequence_ = new CSequenceOptionsPage(sequencePage->captureFormat, sequencePage->astronomy);
        tabs_->addTab(sequence_, QStringLiteral("Sequence Options"));
    }
    const int lineCount = camera ? camera->model().ioLineCount : 0;
    if (lineCount > 0) {
        lines_ = new CIoControlPage(camera, lineCount);
        tabs_->addTab(lines_, lngx_string("ids_ioctrl"));
    }
    if (sequencer) {
        advanced_ = new CIoAdvancedPage(camera, CurrentCameraIoState());
        tabs_->addTab(advanced_, lngx_string("ids_adv"));
    }
    // The stored index may come from a camera with more tabs, so it is capped: a stored 2 with two
    // pages here gives min(2, 1) = 1.
    tabs_->setCurrentIndex(
        std::min(settings::Get(AppProfile(), settings::kIoControlPage), tabs_->count() - 1));

    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    // OK closes the dialog only once every page has accepted, so a refused value can be corrected
    // in place.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (Apply())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, &CIoControlSheet::Apply);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(buttons);
}

int CIoControlSheet::pageCount() const {
    return tabs_->count();
}

// Pages ahead of the refusing one have already been applied and are not rolled back. The tab index
// is stored only after all pages accept.
bool CIoControlSheet::Apply() {
    if (sequence_ && !sequence_->OnApply())
        return false;
    if (lines_ && !lines_->Apply())
        return false;
    if (advanced_ && !advanced_->Apply())
        return false;
    settings::Put(AppProfile(), settings::kIoControlPage, tabs_->currentIndex());
    return true;
}

bool HasTriggerOptions(const NativeCameraInterface* camera, bool sequencer) {
    return camera && (camera->model().ioLineCount > 0 || sequencer);
}

// Returning the static by reference lets a caller assign a different runner, which then holds for
// later calls.
std::function<int(QDialog&)>& TriggerOptionsRunner() {
    static std::function<int(QDialog&)> run = [](QDialog& dialog) { return dialog.exec(); };
    return run;
}

void ShowTriggerOptions(NativeCameraInterface* camera, bool sequencer,
                        const CIoControlSheet::SequencePage& page, QWidget* parent) {
    if (HasTriggerOptions(camera, sequencer)) {
        CIoControlSheet sheet(camera, sequencer, parent, page);
        TriggerOptionsRunner()(sheet);
        return;
    }
    // The dialog applies its page at OK; the page writes the automatic-save folder the camera
    // window saves into.
    CSequenceOptionsDlg dialog(page.captureFormat, page.astronomy, parent);
    TriggerOptionsRunner()(dialog);
}
