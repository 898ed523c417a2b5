#pragma once
// CProgressDlg: the modal progress window of a background job. It starts the job's worker, moves
// its bar as the worker reports, and on Cancel (or a report above 100) asks the worker to stop and
// waits for it while the user-interface thread keeps dispatching. The worker never touches the
// dialog: its reports go through a guarded receiver that drops them once the dialog is gone.

#include "controls/background_job.h"

#include <QDialog>

#include <memory>

class QProgressBar;
class ProgressReceiver;

class CProgressDlg : public QDialog {
    Q_OBJECT
public:
    CProgressDlg(std::shared_ptr<BackgroundJob> job, QWidget* parent = nullptr);
    ~CProgressDlg() override;

    QProgressBar* bar() const { return bar_; }
    // How often Cancel waited for the worker (for tests).
    int waits() const { return waits_; }

    // Starts the job and runs the dialog; QDialog::Rejected always (the job tells its outcome).
    int exec() override;

public slots:
    void reject() override;

private:
    void OnProgress(int percent);

    std::shared_ptr<BackgroundJob> job_;
    std::shared_ptr<ProgressReceiver> receiver_;
    QProgressBar* bar_;
    bool cancelling_ = false;
    int waits_ = 0;
};
