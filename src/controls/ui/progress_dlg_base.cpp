/*
 * The dialog drives work that a derived class supplies: the first show calls StartWork, reports
 * passed to OnProgress move the bar, and reject calls StopWork before it closes the window.
 * Neither flag is ever reset, so one dialog object serves a single run.
 */
#include "controls/ui/progress_dlg_base.h"

#include "sdk/lngx/ui/lngx_widgets.h"

#include <QDialogButtonBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

CProgressDlgBase::CProgressDlgBase(QWidget* parent) : QDialog(parent), bar_(new QProgressBar) {
    setObjectName(QStringLiteral("1257"));
    setWindowTitle(QStringLiteral("Progress"));
    bar_->setObjectName(QStringLiteral("1169"));
    bar_->setRange(0, 100);
    bar_->setValue(0);
    bar_->setMinimumWidth(300);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::rejected, this, &CProgressDlgBase::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar_);
    layout->addWidget(buttons);
    lngx_dialog(this, "IDD_PROGRESS");
    resize(360, sizeHint().height());
}

void CProgressDlgBase::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (started_)
        return;
    started_ = true;
    StartWork();
}

void CProgressDlgBase::OnProgress(int percent) {
    if (percent > 100) {
        reject(); // the work has ended
        return;
    }
    bar_->setValue(percent);
}

void CProgressDlgBase::reject() {
    if (cancelling_)
        return;
    // Set before StopWork, which may dispatch events while it waits: a second Cancel or a report
    // above 100 can then arrive here again and must not stop the work twice.
    cancelling_ = true;
    StopWork();
    QDialog::reject();
}
