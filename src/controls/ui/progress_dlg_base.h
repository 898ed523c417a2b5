#pragma once
// The "Progress" window that background jobs and downloads share: a bar from 0 to 100 and Cancel.
// The work starts when the window is first shown. A report above 100 means the work has ended and
// closes the window the way Cancel does; a Cancel while an earlier one is still stopping the work is
// ignored, so the work is asked to stop, and waited for, once.

#include <QDialog>

class QProgressBar;

class CProgressDlgBase : public QDialog {
    Q_OBJECT
public:
    QProgressBar* bar() const { return bar_; }
    bool WorkStarted() const { return started_; }

public slots:
    // Cancel button, Escape, and the end of the work.
    void reject() final;

protected:
    explicit CProgressDlgBase(QWidget* parent = nullptr);

    // Moves the bar; above 100 the window ends.
    void OnProgress(int percent);
    // Starts the work; called once, when the window is first shown.
    virtual void StartWork() = 0;
    // Asks the work to stop (it may wait for it); called once, before the window ends.
    virtual void StopWork() = 0;

    void showEvent(QShowEvent* event) override;

private:
    QProgressBar* bar_;
    bool started_ = false;
    bool cancelling_ = false;
};
