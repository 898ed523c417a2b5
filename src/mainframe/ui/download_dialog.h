#pragma once
// "Progress" for a URL download: starts the worker when it opens, follows its percentages, and ends
// when the worker has finished or the user cancels. RunUrlDownload is the whole road for a caller.

#include "mainframe/download.h"

#include <QDialog>

#include <memory>
#include <thread>

class QProgressBar;

class CDlGetProgressDlg : public QDialog {
    Q_OBJECT
public:
    CDlGetProgressDlg(std::shared_ptr<DownloadTransfer> transfer, QWidget* parent = nullptr);
    // Cancels and joins a worker still running, so that it never posts to a dead window.
    ~CDlGetProgressDlg() override;

    // Waits for the worker without a time limit (the caller's step after the dialog ends).
    void WaitForWorker();
    bool WorkerStarted() const { return started_; }

    // Cancel button, Escape, and the worker's "finished" message.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void StartWorker();

    std::shared_ptr<DownloadTransfer> transfer_;
    QProgressBar* bar_ = nullptr;
    std::thread worker_;
    bool started_ = false;
};

// Downloads a URL with the progress dialog; the finished record (result, bytes, failure details).
std::shared_ptr<DownloadTransfer> RunUrlDownload(const QString& url, QWidget* parent);
