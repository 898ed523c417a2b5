#include "controls/ui/progress_dlg.h"

#include <QCoreApplication>
#include <QPointer>

#include <functional>
#include <mutex>

// The worker's way to the dialog: a report is posted while the dialog lives and dropped after.
class ProgressReceiver {
public:
    explicit ProgressReceiver(QObject* dialog) : dialog_(dialog) {}
    void Post(int percent, const std::function<void(int)>& deliver) {
        const std::lock_guard lock(mutex_);
        if (dialog_)
            QMetaObject::invokeMethod(
                dialog_.data(), [deliver, percent] { deliver(percent); }, Qt::QueuedConnection);
    }
    void Detach() {
        const std::lock_guard lock(mutex_);
        dialog_ = nullptr;
    }

private:
    std::mutex mutex_;
    QPointer<QObject> dialog_;
};

CProgressDlg::CProgressDlg(std::shared_ptr<BackgroundJob> job, QWidget* parent)
    : CProgressDlgBase(parent), job_(std::move(job)), receiver_(std::make_shared<ProgressReceiver>(this)) {}

CProgressDlg::~CProgressDlg() {
    receiver_->Detach(); // late reports are dropped from here on
    // The worker ends before the job context can go with the last reference.
    if (job_ && job_->HasWorker()) {
        job_->RequestCancel();
        while (!job_->WaitFor(20)) {
        }
    }
}

int CProgressDlg::exec() {
    QDialog::exec();
    return QDialog::Rejected;
}

void CProgressDlg::StartWork() {
    if (!job_)
        return;
    const std::weak_ptr<ProgressReceiver> receiver = receiver_;
    QPointer<CProgressDlg> self(this);
    job_->Start([receiver, self](int percent) {
        if (const auto r = receiver.lock())
            r->Post(percent, [self](int p) {
                if (self)
                    self->OnProgress(p);
            });
    });
}

void CProgressDlg::StopWork() {
    if (!job_ || !job_->HasWorker())
        return;
    ++waits_;
    job_->RequestCancel();
    // Progress and paint messages keep flowing while the worker finishes.
    while (!job_->WaitFor(10))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}
