#pragma once
// "Progress" for a URL download: starts the worker when it opens, follows its percentages, and ends
// when the worker has finished or the user cancels. RunUrlDownload is the whole road for a caller.

#include "controls/ui/progress_dlg_base.h"
#include "files/network/download.h"

#include <memory>
#include <thread>

class CDlGetProgressDlg : public CProgressDlgBase {
    Q_OBJECT
public:
    CDlGetProgressDlg(std::shared_ptr<DownloadTransfer> transfer, QWidget* parent = nullptr);
    // Cancels and joins a worker still running, so that it never posts to a dead window.
    ~CDlGetProgressDlg() override;

    // Waits for the worker without a time limit (the caller's step after the dialog ends).
    void WaitForWorker();
    bool WorkerStarted() const { return WorkStarted(); }

protected:
    bool event(QEvent* event) override;
    void StartWork() override;
    // Sets the cancel flag; the caller waits for the worker after the dialog ends.
    void StopWork() override;

private:
    std::shared_ptr<DownloadTransfer> transfer_;
    std::thread worker_;
};

// Downloads a URL with the progress dialog; the finished record (result, bytes, failure details).
std::shared_ptr<DownloadTransfer> RunUrlDownload(const QString& url, QWidget* parent);
