#pragma once
// CProgressDlg: the modal progress window of a background job. It starts the job's worker, moves
// its bar as the worker reports, and on Cancel (or a report above 100) asks the worker to stop and
// waits for it while the user-interface thread keeps dispatching. The worker never touches the
// dialog: its reports go through a guarded receiver that drops them once the dialog is gone.

#include "controls/background_job.h"
#include "controls/ui/progress_dlg_base.h"

#include <memory>

class ProgressReceiver;

class CProgressDlg : public CProgressDlgBase {
    Q_OBJECT
public:
    CProgressDlg(std::shared_ptr<BackgroundJob> job, QWidget* parent = nullptr);
    ~CProgressDlg() override;

    // How often Cancel waited for the worker (for tests).
    int waits() const { return waits_; }

    // Runs the dialog; QDialog::Rejected always (the job tells its outcome).
    int exec() override;

protected:
    void StartWork() override;
    void StopWork() override;

private:
    std::shared_ptr<BackgroundJob> job_;
    std::shared_ptr<ProgressReceiver> receiver_;
    int waits_ = 0;
};
