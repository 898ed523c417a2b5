/*
 * Runs one URL download on a worker thread behind a modal progress dialog. The shared transfer
 * record links the two: it carries the request, the cancel flag and the dialog's address. The
 * thread starts when the dialog is first shown; progress messages move the bar until one marks the
 * end or the user cancels, and both of these go through reject(). The thread is then joined before
 * the caller gets the record.
 */
#include "mainframe/ui/download_dialog.h"

#include "platform/main_messages.h"
#include "platform/messages.h"
#include "sdk/lngx/lngx.h"
#include "sdk/lngx/ui/lngx_widgets.h"

#include <QDialogButtonBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

CDlGetProgressDlg::CDlGetProgressDlg(std::shared_ptr<DownloadTransfer> transfer, QWidget* parent)
    : QDialog(parent), transfer_(std::move(transfer)) {
    setObjectName(QStringLiteral("1257"));
    setWindowTitle(QStringLiteral("Progress"));
    auto* layout = new QVBoxLayout(this);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("1169"));
    bar_->setRange(0, 100);
    bar_->setValue(0);
    bar_->setMinimumWidth(300);
    layout->addWidget(bar_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlGetProgressDlg::reject);
    layout->addWidget(buttons);
    lngx_dialog(this, "IDD_PROGRESS");
    transfer_->dialog = this;
}

CDlGetProgressDlg::~CDlGetProgressDlg() {
    transfer_->cancel = 1;
    WaitForWorker();
}

void CDlGetProgressDlg::WaitForWorker() {
    if (worker_.joinable())
        worker_.join();
}

void CDlGetProgressDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A dialog can be shown again, and assigning a new thread over one still joinable would end
    // the program through std::terminate.
    if (!started_)
        StartWorker();
}

void CDlGetProgressDlg::StartWorker() {
    started_ = true;
    // The thread holds its own reference to the record, so the record lives at least as long as
    // the worker.
    worker_ = std::thread([transfer = transfer_] { DownloadWorker(transfer); });
}

bool CDlGetProgressDlg::event(QEvent* event) {
    if (event->type() != ScopeMessageEvent::EventType())
        return QDialog::event(event);
    auto* m = static_cast<ScopeMessageEvent*>(event);
    if (m->message() != msg::MSG_DOWNLOAD_PROGRESS)
        return QDialog::event(event);
    if (m->lParam() != 0)
        reject();
    else
        bar_->setValue(int(m->wParam()));
    return true;
}

void CDlGetProgressDlg::reject() {
    transfer_->cancel = 1;
    QDialog::reject();
}

std::shared_ptr<DownloadTransfer> RunUrlDownload(const QString& url, QWidget* parent) {
    EnsureCurlGlobalInit();
    auto transfer = std::make_shared<DownloadTransfer>();
    transfer->url = url.toStdString();
    transfer->limit = DownloadLimit();
    transfer->patience = CurrentDownloadPatience();
    CDlGetProgressDlg dialog(transfer, parent);
    dialog.exec();
    // Joining first means that no worker still runs when the dialog pointer is cleared.
    dialog.WaitForWorker();
    transfer->dialog = nullptr;
    return transfer;
}
