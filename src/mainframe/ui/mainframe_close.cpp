#include "mainframe/ui/mainframe.h"

#include "config/app_identity.h"
#include "mainframe/close_windows.h"
#include "mainframe/status_layout.h"
#include "mainframe/tab_group_rules.h"
#include "mainframe/ui/pane_auto_hide.h"
#include "mainframe/ui/prompt_save_dlg.h"
#include "mainframe/ui/tab_groups.h"
#include "platform/batch_save_service.h"
#include "platform/child_view_state.h"
#include "platform/module_host.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QPointer>

#include <map>

// Closing: Close All, the close checks of every window, and what the main window keeps when it goes.

namespace {

// The image view or its frame answers the close checks when it implements them.
const ChildViewState* ViewStateOf(const QMdiSubWindow* child) {
    if (!child)
        return nullptr;
    if (auto* s = dynamic_cast<const ChildViewState*>(child))
        return s;
    return dynamic_cast<const ChildViewState*>(child->widget());
}

class MdiCloseHost final : public CloseWindowsHost {
public:
    MdiCloseHost(CMainFrame& frame, std::function<PromptSaveAnswer()> prompt)
        : frame_(frame), prompt_(std::move(prompt)) {}

    std::vector<ChildId> ListChildren() override {
        std::vector<ChildId> ids;
        live_.clear();
        for (QMdiSubWindow* w : frame_.tabGroups()->ChildrenRecentFirst()) {
            const auto id = reinterpret_cast<ChildId>(w);
            live_[id] = w;
            ids.push_back(id);
        }
        return ids;
    }
    bool IsModified(ChildId id) override {
        QMdiSubWindow* w = Find(id);
        if (!w || !IsScopeFrameClass(frame_.FrameClassOf(w)))
            return false;
        const ChildViewState* state = ViewStateOf(w);
        return state && state->HasView() &&
               IsViewModifiedForClose(state->ViewFlags(), state->LayerCount(), Identity().astronomyMode);
    }
    void SendClose(ChildId id) override {
        if (QMdiSubWindow* w = Find(id))
            w->close();
    }
    PromptSaveAnswer RunPromptSaveDialog() override {
        if (prompt_)
            return prompt_();
        CPromptSaveDlg dialog(&frame_);
        return dialog.exec() == QDialog::Accepted ? dialog.answer() : PromptSaveAnswer::Cancel;
    }
    bool BatchSaveViews(const std::vector<ChildId>& views) override {
        // Batch saving belongs to the file subsystem; without it nothing is saved, so the modified
        // windows stay open.
        BatchSaveService* service =
            ActiveModuleHost() ? ActiveModuleHost()->Find<BatchSaveService>() : nullptr;
        if (!service)
            return false;
        std::vector<QMdiSubWindow*> windows;
        for (ChildId id : views)
            if (QMdiSubWindow* w = Find(id))
                windows.push_back(w);
        return service->SaveWindows(windows);
    }

private:
    QMdiSubWindow* Find(ChildId id) {
        const auto it = live_.find(id);
        return it == live_.end() ? nullptr : it->second.data();
    }
    CMainFrame& frame_;
    std::function<PromptSaveAnswer()> prompt_;
    std::map<ChildId, QPointer<QMdiSubWindow>> live_;
};

} // namespace

void CMainFrame::CloseImageWindows(QMdiSubWindow* keep) {
    MdiCloseHost host(*this, promptHook_);
    ::CloseImageWindows(host, reinterpret_cast<ChildId>(keep));
}

bool CMainFrame::HasModifiedImageView() const {
    for (QMdiSubWindow* w : groups_->Children()) {
        const ChildFrameClass c = FrameClassOf(w);
        if (c != ChildFrameClass::ImageFrame && c != ChildFrameClass::SerFrame &&
            c != ChildFrameClass::StitchFrame && c != ChildFrameClass::EdfFrame)
            continue;
        const ChildViewState* state = ViewStateOf(w);
        if (state && IsViewModifiedForClose(state->ViewFlags(), state->LayerCount(), astronomy_))
            return true;
    }
    return false;
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    CloseImageWindows(nullptr);
    // A window that still holds unsaved changes was kept by its own question (Cancel): the main
    // window stays open too, so nothing unsaved is lost.
    if (HasModifiedImageView()) {
        event->ignore();
        SetPromptSaveAnswer(PromptSaveAnswer::None);
        return;
    }
    // The closed windows go now rather than when the event loop next runs: a camera window stops its
    // source and every window frees its pictures before the program goes on to end.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SaveToolbarState();
    if (const QString edges = AutoHiddenPanesText(autoHide_->State()); edges.isEmpty())
        settings::Remove(AppProfile(), settings::kAutoHidePanes);
    else
        settings::Put(AppProfile(), settings::kAutoHidePanes, edges);
    settings::Put(AppProfile(), settings::kDockState, saveState());
    settings::Put(AppProfile(), settings::kWindowPlacement, saveGeometry());
    emit closeAccepted();
    event->accept();
    SetPromptSaveAnswer(PromptSaveAnswer::None);
}
