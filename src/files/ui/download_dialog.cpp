/*
 * Runs a download on a worker thread behind a modal progress dialog. Both share one
 * DownloadTransfer, through which the dialog cancels; progress returns as message events. The
 * worker must be joined before the result is read.
 */
#include "files/ui/download_dialog.h"

#include "platform/main_messages.h"
#include "platform/messages.h"

CDlGetProgressDlg::CDlGetProgressDlg(std::shared_ptr<DownloadTransfer> transfer, QWidget* parent)
    : CProgressDlgBase(parent), transfer_(std::move(transfer)) {
    transfer_->dialog = this;
}

CDlGetProgressDlg::~CDlGetProgressDlg() {
    // Cancel comes before the join, which would otherwise last as long as the transfer.
    transfer_->cancel = 1;
    WaitForWorker();
}

void CDlGetProgressDlg::WaitForWorker() {
    // The test allows repeated calls: RunUrlDownload joins first, then the destructor finds
    // nothing left to join.
    if (worker_.joinable())
        worker_.join();
}

void CDlGetProgressDlg::StartWork() {
    worker_ = std::thread([transfer = transfer_] { DownloadWorker(transfer); });
}

void CDlGetProgressDlg::StopWork() {
    transfer_->cancel = 1;
}

bool CDlGetProgressDlg::event(QEvent* event) {
    if (event->type() != ScopeMessageEvent::EventType())
        return QDialog::event(event);
    auto* m = static_cast<ScopeMessageEvent*>(event);
    if (m->message() != msg::MSG_DOWNLOAD_PROGRESS)
        return QDialog::event(event);
    // lParam set: the worker has finished.
    OnProgress(m->lParam() != 0 ? 101 : int(m->wParam()));
    return true;
}

std::shared_ptr<DownloadTransfer> RunUrlDownload(const QString& url, QWidget* parent) {
    EnsureCurlGlobalInit();
    auto transfer = std::make_shared<DownloadTransfer>();
    transfer->url = url.toStdString();
    transfer->limit = DownloadLimit();
    transfer->patience = CurrentDownloadPatience();
    CDlGetProgressDlg dialog(transfer, parent);
    dialog.exec();
    dialog.WaitForWorker();
    // The dialog is a local, so the returned record must not keep its address.
    transfer->dialog = nullptr;
    return transfer;
}
