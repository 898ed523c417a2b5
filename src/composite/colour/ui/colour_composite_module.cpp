/*
 * Connects two menu commands to the colour composite and the dye list. The composite command
 * gathers image windows according to which window is active, gives up if one of them is already in
 * use, passes copies of their pictures to the dialog and then marks the documents as in use. Its
 * state callback takes the same route with opening switched off, so asking whether the command is
 * available opens no file. One dialog object is kept and shown again on later runs.
 */
#include "composite/colour/ui/colour_composite_module.h"

#include "composite/colour/ui/colour_composite_dialog.h"
#include "composite/colour/ui/colour_composite_sources.h"
#include "composite/colour/ui/dye_list_dialog.h"
#include "document/image_window.h"
#include "platform/browser_selection.h"
#include "platform/command_ids.h"
#include "platform/message_ids.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/strip_selection.h"
#include "sdk/lngx/lngx.h"

#include <QFileInfo>
#include <QMdiSubWindow>
#include <QMessageBox>

namespace {

constexpr MenuEntry kColourCompositeMenus[] = {
    {"mnu_composite", MenuGroup::CompositeMake, 50, cmd::ID_COMPOSITE_COLOR},
    {"mnu_composite", MenuGroup::CompositeDyes, 10, cmd::ID_COMPOSITE_EDIT_DYE_LIST},
};

ImageWindow* ActiveView(ModuleHost& host) {
    ImageWindows* windows = host.Find<ImageWindows>();
    return windows ? windows->Of(host.Window().ActiveChild()) : nullptr;
}

std::vector<ImageWindow*> StripViews(ModuleHost& host) {
    std::vector<ImageWindow*> views;
    ImageWindows* windows = host.Find<ImageWindows>();
    // The list stays empty when the host has no strip or no image-window lookup, and a selected
    // window that is not an image window is dropped.
    if (const StripSelection* strip = host.Find<StripSelection>(); strip && windows)
        for (QMdiSubWindow* window : strip->SelectedWindowsInSelectionOrder())
            if (ImageWindow* image = windows->Of(window))
                views.push_back(image);
    return views;
}

bool ActiveChildIs(ModuleHost& host, const char* className) {
    QMdiSubWindow* active = host.Window().ActiveChild();
    // inherits() compares Qt meta-object class names, so a subclass matches too, and renaming the
    // frame class without changing the caller's string would make this silently false.
    return active && active->inherits(className);
}

// File names differ by case here: only the exact path is the same file.
ImageWindow* ViewShowing(const QString& path) {
    for (ImageWindow* view : OpenStillImageWindows())
        if (view->Document().Path() == path)
            return view;
    return nullptr;
}

// The browser's selected files in the order they were selected, each from the window that shows it
// (opened when none does). A file that is gone ends the command with its name.
std::vector<ImageWindow*> BrowserViews(ModuleHost& host, bool open) {
    std::vector<ImageWindow*> views;
    const BrowserSelection* browser = host.Find<BrowserSelection>();
    if (!browser)
        return views;
    for (const QString& path : browser->SelectedFilesInSelectionOrder()) {
        ImageWindow* view = ViewShowing(path);
        if (!view && open) {
            // A URL has no local file to test, so only other paths are checked. Returning an empty
            // list also drops the views already found, and OpenComposite does nothing with an
            // empty list. Windows opened for earlier paths stay open.
            if (!IsUrl(path) && !QFileInfo::exists(path)) {
                QMessageBox::information(host.Window().Widget(), QString(),
                                         QStringLiteral("%1\n%2").arg(lngx_string("ids_filenofound"), path));
                return {};
            }
            // The window is looked up again straight afterwards, so this relies on the image being
            // open by the time the call returns. A path that still has no window is left out.
            SendScopeMessage(host.Window().Widget(), msg::MSG_OPEN_PATH, 0, 0,
                             MakePayload(std::make_unique<QString>(path)));
            view = ViewShowing(path);
        }
        if (view)
            views.push_back(view);
    }
    return views;
}

// Where the command takes its images: the strip's or the browser's selection while that window is
// the active one, else the open image windows.
std::vector<ImageWindow*> CompositeViews(ModuleHost& host, bool open) {
    if (ActiveChildIs(host, "StripFrame"))
        return SameSizeQualifying(StripViews(host));
    if (ActiveChildIs(host, "BrowseFrame")) {
        const BrowserSelection* browser = host.Find<BrowserSelection>();
        // The single null entry only says that something is selected. The state callback tests the
        // list for emptiness and NoneInUse lets null pass, so the entry must not reach code that
        // dereferences views.
        if (!open) // the files are opened only when the command runs
            return browser && !browser->SelectedFiles().isEmpty() ? std::vector<ImageWindow*>{nullptr}
                                                                  : std::vector<ImageWindow*>{};
        return SameSizeQualifying(BrowserViews(host, true));
    }
    return CompositeViewsFrom(ActiveView(host));
}

// An empty list also gives true, so callers have to test for emptiness separately.
bool NoneInUse(const std::vector<ImageWindow*>& views) {
    return std::all_of(views.begin(), views.end(),
                       [](ImageWindow* v) { return !v || v->Document().CompositeUse() == 0; });
}

} // namespace

bool ColourCompositeModule::DialogOpen() const {
    return dialog_ && dialog_->isVisible();
}

void ColourCompositeModule::OpenComposite(ModuleHost& host, const std::vector<ImageWindow*>& views) {
    if (views.empty() || DialogOpen())
        return;
    QWidget* main = host.Window().Widget();
    // The pointer is null on first use and again once the main window has deleted its child;
    // otherwise the hidden dialog is reused.
    if (!dialog_)
        dialog_ = new ColourCompositeDialog(main);
    switch (dialog_->Open(SourcesOf(views))) {
    case ColourCompositeDialog::OpenResult::NoImages:
        return;
    case ColourCompositeDialog::OpenResult::NoMemory:
        QMessageBox::critical(main, QString(), lngx_string("ids_memory"));
        return;
    case ColourCompositeDialog::OpenResult::Opened:
        break;
    }
    // Marked only after a successful open, so the early returns above leave the documents
    // untouched. The OR keeps any other use bits that are already set.
    for (ImageWindow* view : views)
        view->Document().SetCompositeUse(view->Document().CompositeUse() | ImageDocument::kCompositeInUse);
    // The size has to be settled before centring, because rect() is read next. With the main
    // window's centre at (600, 400) and a 300 by 200 dialog, rect().center() is (149, 99) and the
    // dialog moves to (451, 301).
    dialog_->adjustSize();
    if (main)
        dialog_->move(main->geometry().center() - dialog_->rect().center());
    dialog_->show();
    dialog_->raise();
}

// The callbacks keep this module and the host by reference, so both must outlive the registered
// commands.
void ColourCompositeModule::Start(ModuleHost& host) {
    host.AddMenuTable(kColourCompositeMenus);
    host.AddCommand({cmd::ID_COMPOSITE_COLOR,
                     [this, &host] {
                         if (DialogOpen())
                             return;
                         const std::vector<ImageWindow*> views = CompositeViews(host, true);
                         if (NoneInUse(views))
                             OpenComposite(host, views);
                     },
                     [this, &host] {
                         const std::vector<ImageWindow*> views = CompositeViews(host, false);
                         return CommandState{!DialogOpen() && !views.empty() && NoneInUse(views), false, {}};
                     }});
    host.AddCommand(
        {cmd::ID_COMPOSITE_EDIT_DYE_LIST, [&host] { ShowDyeListDialog(host.Window().Widget()); }, {}});
}

void ColourCompositeModule::Stop() {
    // If the main window has already deleted the dialog, the QPointer is null and the delete does
    // nothing.
    delete dialog_.data();
}
