#include "controls/ui/progress_dlg.h"

#include "sdk/lngx/lngx.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <mutex>

// The worker's way to the dialog: a report is posted while the dialog lives and dropped after.
class ProgressReceiver {
public:
    explicit ProgressReceiver(CProgressDlg* dialog) : dialog_(dialog) {}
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
    QPointer<CProgressDlg> dialog_;
};

CProgressDlg::CProgressDlg(std::shared_ptr<BackgroundJob> job, QWidget* parent)
    : QDialog(parent), job_(std::move(job)), receiver_(std::make_shared<ProgressReceiver>(this)),
      bar_(new QProgressBar) {
    setObjectName(QStringLiteral("IDD_PROGRESS"));
    setWindowTitle(lngx_string("IDD_PROGRESS"));
    bar_->setObjectName(QStringLiteral("1169"));
    bar_->setRange(0, 100);
    bar_->setValue(0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar_);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &CProgressDlg::reject);
    resize(360, sizeHint().height());
}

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
    if (job_) {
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
    QDialog::exec();
    return QDialog::Rejected;
}

void CProgressDlg::OnProgress(int percent) {
    if (percent > 100) {
        reject(); // the job has ended
        return;
    }
    bar_->setValue(percent);
}

void CProgressDlg::reject() {
    if (cancelling_)
        return;
    cancelling_ = true;
    if (job_ && job_->HasWorker()) {
        ++waits_;
        job_->RequestCancel();
        // Progress and paint messages keep flowing while the worker finishes.
        while (!job_->WaitFor(10))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    QDialog::reject();
}
