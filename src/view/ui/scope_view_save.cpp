// The image view's unsaved state as the window shows it: the title with its modified sign. The
// document keeps the flags and reports each change; the question before a modified window closes is
// the save-modified prompt's (document/save_modified_prompt.h).

#include "view/ui/scope_view.h"

#include "view/ui/scope_frame.h"

void CScopeView::SetImageModified() {
    if (CanBeModifiedKind(kind_))
        document_->SetImageModified(true);
}

void CScopeView::SetLiveTitle(const QString& title) {
    liveTitle_ = title;
    retitle();
}

void CScopeView::retitle() {
    QString title = document_->Title();
    // A live window has no document name: its source's title stands in, with the sign after it.
    if (title.isEmpty() && IsLiveKind(kind_))
        title = liveTitle_;
    const bool modified = document_->ImageModified() || document_->HasUnsavedMeasurements();
    const QString text = modified ? title + QLatin1Char('*') : title;
    if (frame_)
        frame_->setWindowTitle(text);
    emit titleChanged(text);
}
