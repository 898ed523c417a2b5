/*
 * Registers the folder browser and the thumbnail strip with the host: menus, commands, the pane,
 * window factories, start-up and shutdown steps, and three services. Start builds the context and
 * hands over callbacks; the model and its worker come when the host runs the FolderBrowser
 * start-up step, which also reads the sort and icon settings that the shutdown step writes back.
 * Many callbacks hold a reference to the context, so it has to outlive them. Stop withdraws the
 * services and ends the model but leaves the context standing.
 */
#include "files/browser/ui/browser_module.h"

#include "config/app_identity.h"
#include "config/display_helpers.h"
#include "config/user_cache_folder.h"
#include "document/image_window.h"
#include "document/ui/view_notifications.h"
#include "files/browser/ui/batch_save.h"
#include "files/browser/ui/browse_frame.h"
#include "files/browser/ui/browse_view.h"
#include "files/browser/ui/browser_context.h"
#include "files/browser/ui/folders_pane.h"
#include "files/browser/ui/mosaic_dialog.h"
#include "files/browser/ui/strip_frame.h"
#include "files/browser/ui/strip_view.h"
#include "files/browser/ui/window_file_commands.h"
#include "files/file_format_table.h"
#include "platform/batch_save_service.h"
#include "platform/browser_selection.h"
#include "platform/command_ids.h"
#include "platform/message_ids.h"
#include "platform/messages.h"
#include "platform/pane_ids.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "platform/status_pane_ids.h"
#include "platform/strip_selection.h"

#include <QMdiSubWindow>

#include <algorithm>

namespace {

using TB = ToolbarGroup;

// The browsers' looks and buttons (beside open and save in astronomy).
constexpr CommandDeclaration kBrowserCommands[] = {
    {cmd::ID_FILE_BROWSE, {"folder-open", "ids_browse", {TB::Browse, 10}, {TB::File, 40}}},
    {cmd::ID_FILE_THUMBNAIL, {"view-preview", "ids_thumbnail", {TB::Browse, 20}, {TB::File, 50}}},
    {cmd::ID_FILE_BATCH_SAVE, {"document-save-all"}},
    {cmd::ID_FILE_PROPERTIES, {"document-properties"}},
};

// The folder browser's status layout: how many files, the selection, the file under the pointer.
std::vector<StatusPaneSpec> BrowseStatusPanes(bool) {
    std::vector<StatusPaneSpec> panes = {
        StatusPane(status_pane::BrowseCount, PaneWidthKind::Per1024, 120),
        StatusPane(status_pane::BrowseSelection, PaneWidthKind::Per1024, 200),
        StatusPane(status_pane::BrowseImage, PaneWidthKind::Per1024, 180, {}, 408)};
    // Only the first pane, the file count, is marked to stretch. The unnamed argument plays no
    // part, so both of its values give the same panes.
    panes.front().stretch = true;
    return panes;
}

// The thumbnail strip's: how many windows it shows.
std::vector<StatusPaneSpec> StripStatusPanes(bool) {
    return {StatusPane(status_pane::StripCount, PaneWidthKind::Fixed, 256, {}, 408)};
}

constexpr MenuEntry kBrowserMenus[] = {
    {"mnu_file", MenuGroup::FileSave, 40, cmd::ID_FILE_BATCH_SAVE},
    {"mnu_file", MenuGroup::FileBrowse, 10, cmd::ID_FILE_BROWSE},
    {"mnu_file", MenuGroup::FileBrowse, 20, cmd::ID_FILE_THUMBNAIL},
    {"mnu_image", MenuGroup::ImageGeometry, 50, cmd::ID_FILE_PROPERTIES},
    {"mnu_composite", MenuGroup::CompositeMake, 60, cmd::ID_COMPOSITE_MOSAIC},
};

CommandState Enabled(bool on) {
    return CommandState{on, false, {}};
}

// Gives null when there is no ImageWindows to ask, so a caller has to test the result before using
// it.
ImageWindow* ViewOfWindow(QMdiSubWindow* window) {
    ImageWindows* windows = FindImageWindows();
    return windows ? windows->Of(window) : nullptr;
}

// Views of a live kind are dropped here, so a live view neither enables Batch Save or Mosaic nor
// gets saved by the menu's Batch Save.
std::vector<ImageWindow*> OpenStillViews() {
    std::vector<ImageWindow*> views;
    for (ImageWindow* view : OpenStillImageWindows())
        if (!IsLiveKind(view->Kind()))
            views.push_back(view);
    return views;
}

} // namespace

// The selections and Batch Save the module offers the others.
class BrowserModule::Services final : public BrowserSelection,
                                      public StripSelection,
                                      public BatchSaveService {
public:
    explicit Services(BrowserContext& context) : context_(context) {}

    // The list comes from the open view, so it is empty while the browser window is closed,
    // whatever the model still holds.
    QStringList SelectedFiles() const override {
        return context_.view ? context_.view->SelectedPaths(true) : QStringList();
    }
    QStringList SelectedFilesInSelectionOrder() const override {
        std::vector<const BrowseItem*> chosen;
        if (const BrowseModel* model = context_.Model(); model && context_.view)
            for (const auto& item : model->Items())
                if (item->IsSelected())
                    chosen.push_back(item.get());
        // Lower stamps were given earlier: items stamped 7, 3 and 5 come out as 3, 5, 7. The sort
        // is stable, so items with equal stamps keep the model's order.
        std::stable_sort(chosen.begin(), chosen.end(), [](const BrowseItem* a, const BrowseItem* b) {
            return a->selectionStamp < b->selectionStamp;
        });
        QStringList files;
        for (const BrowseItem* item : chosen)
            files << item->ImagePath();
        return files;
    }
    QStringList AllFiles() const override {
        QStringList files;
        if (const BrowseModel* model = context_.Model(); model && context_.view)
            for (const auto& item : model->Items())
                files << item->ImagePath();
        return files;
    }
    // A model alone is not enough: without a view the folder reads as empty, in step with the
    // empty file lists above.
    QString Folder() const override {
        const BrowseModel* model = context_.Model();
        return model && context_.view ? model->Folder() : QString();
    }

    std::vector<QMdiSubWindow*> SelectedWindows() const override { return Windows(false); }
    std::vector<QMdiSubWindow*> SelectedWindowsInSelectionOrder() const override { return Windows(true); }

    // Windows that show no image view are left out before saving. The result is what
    // BatchSaveViews returns, also when no view remains.
    bool SaveWindows(const std::vector<QMdiSubWindow*>& windows) override {
        std::vector<ImageWindow*> views;
        for (QMdiSubWindow* window : windows)
            if (ImageWindow* view = ViewOfWindow(window))
                views.push_back(view);
        return BatchSaveViews(views, context_.Host().Window().Widget());
    }

private:
    // The main window's children showing the selected cells' windows.
    std::vector<QMdiSubWindow*> Windows(bool inSelectionOrder) const {
        std::vector<QMdiSubWindow*> windows;
        StripView* strip = StripView::Instance();
        ImageWindows* finder = FindImageWindows();
        if (!strip || !finder)
            return windows;
        const QList<QMdiSubWindow*> children = context_.Host().Window().Children();
        // The outer loop runs over the strip's views so that the result keeps their order and not
        // that of the main window's children. With views B, A and children A, B, the window of B
        // comes first. A view that matches no child adds nothing.
        for (ImageWindow* view : strip->SelectedViews(inSelectionOrder))
            for (QMdiSubWindow* child : children)
                if (finder->Of(child) == view)
                    windows.push_back(child);
        return windows;
    }
    BrowserContext& context_;
};

BrowserModule::BrowserModule() = default;

// Ends the worker of a module destroyed without Stop; after Stop the context holds no model and
// this does nothing. services_ is declared after context_ and so is destroyed first, while the
// context it refers to still exists.
BrowserModule::~BrowserModule() {
    StopModel();
}

// Settings are read before the model is built, so they are in place by the time anything can be
// listed. The result tells only whether the worker started.
bool BrowserModule::StartModel() {
    const Profile& profile = AppProfile();
    BrowseSettings& s = context_->Settings();
    s.sortKey = BrowseSortKey(settings::Get(profile, settings::kBrowseSortBy));
    // Any number but zero counts as true here and in the next line; the shutdown step writes back
    // just 1 or 0.
    s.descending = settings::Get(profile, settings::kBrowseSortMode) != 0;
    s.largeIcons = settings::Get(profile, settings::kBrowseLargeMode) != 0;
    context_->SetAstronomyMode(Identity().astronomyMode);

    BrowseModelOptions options;
    options.boxes = {TheBrowseMetrics().largeBox, TheBrowseMetrics().smallBox};
    options.astronomyMode = Identity().astronomyMode;
    // The format table is asked at every call instead of being copied into a list, so the answer
    // follows the table as it is at that moment.
    options.browsable = [](const QString& extension) {
        return IsExtensionEnabled(FileFormatTable(), extension) != 0;
    };
    // Without a cache folder the browser still works: thumbnails are then made every time.
    if (const QString folder = UserCacheFolder(); !folder.isEmpty())
        options.cache = std::make_shared<ThumbnailCache>(folder);
    // Set even when no cache was made: the null pointer is how the context tells others that
    // thumbnails are not cached.
    context_->SetCache(options.cache);
    auto model = std::make_unique<BrowseModel>(options);
    const bool started = model->Start();
    // The context takes the model whether or not the worker started, and from here on it owns it
    // and forwards its reports.
    context_->SetModel(std::move(model));
    return started;
}

void BrowserModule::StopModel() {
    if (!context_)
        return;
    // Taking the model out leaves the context's Model() null, so the other methods see no model
    // from here on and a second call finds nothing to stop. The model is destroyed when this
    // statement ends, after its Stop has returned.
    if (std::unique_ptr<BrowseModel> model = context_->TakeModel())
        model->Stop();
}

void BrowserModule::Start(ModuleHost& host) {
    host_ = &host;
    // The context comes first: the services and most of the callbacks registered below refer to
    // it.
    context_ = std::make_unique<BrowserContext>(host);
    services_ = std::make_unique<Services>(*context_);
    // The lambdas capture this reference and not context_ itself, so the context must not be
    // replaced while the host can still call them.
    BrowserContext& context = *context_;
    host.AddMenuTable(kBrowserMenus);
    host.DeclareCommands(kBrowserCommands);
    host.SetStatusLayout(StatusLayout::Browse, &BrowseStatusPanes);
    host.SetStatusLayout(StatusLayout::Thumbnail, &StripStatusPanes);

    host.AddStartupStep(StartupStep::DpiSizes, [] {
        ScaleBrowserMetrics([](int size) { return ScaleForDpi(size); });
        return true;
    });
    // A browser that could not start its worker still lists names; start-up goes on either way.
    host.AddStartupStep(StartupStep::FolderBrowser, [this] {
        StartModel();
        return true;
    });
    // The settings live in the context and not in the model, so they can still be read once the
    // model is gone. The step needs context_ to exist when the host runs it.
    host.AddShutdownStep(ShutdownStep::FolderBrowser, [this] {
        StopModel();
        Profile& profile = AppProfile();
        const BrowseSettings& s = context_->Settings();
        settings::Put(profile, settings::kBrowseSortBy, int(s.sortKey));
        settings::Put(profile, settings::kBrowseSortMode, s.descending ? 1 : 0);
        settings::Put(profile, settings::kBrowseLargeMode, s.largeIcons ? 1 : 0);
    });

    // The context keeps a QPointer to the pane, which clears itself when the pane is destroyed;
    // CurrentFolder and SelectFolder test it for that reason.
    host.AddPane({pane::Folders, "ids_folders", PaneSide::Left, 0, [&context](QWidget* parent) -> QWidget* {
                      auto* pane = new FoldersPane(context, parent);
                      context.folders = pane;
                      return pane;
                  }});
    host.SetChildFrameFactory(ChildFrameClass::BrowseFrame, [&context](int resourceId) {
        return std::unique_ptr<QMdiSubWindow>(new BrowseFrame(context, resourceId));
    });
    host.SetChildFrameFactory(ChildFrameClass::ThumbnailFrame, [&host, &context](int resourceId) {
        auto frame = std::make_unique<StripFrame>(host, resourceId);
        // The strip view is looked up among the new frame's children and given a callback for
        // showing a folder. If none is found, the frame is still returned, just without that link.
        if (auto* strip = frame->findChild<StripView*>())
            strip->SetFolderBrowser(
                [&host, &context](const QString& folder) { ShowFolderInBrowser(host, context, folder); });
        return std::unique_ptr<QMdiSubWindow>(frame.release());
    });

    host.AddCommand({cmd::ID_FILE_BROWSE,
                     [&host, &context] {
                         // The Folders pane is asked for only when the browser window is there and
                         // the setting is on. The request goes to the main window as a message,
                         // since the pane's visibility is not handled here.
                         if (context.ShowBrowser() && settings::Get(AppProfile(), settings::kAutoFoldersPane))
                             if (QWidget* main = host.Window().Widget())
                                 PostScopeMessage(main, msg::MSG_SHOW_PANE, pane::Folders, 0);
                     },
                     nullptr});
    host.AddCommand({cmd::ID_FILE_THUMBNAIL,
                     [&host] {
                         // An existing strip is brought to the front instead of making a second
                         // one. If its parent is not an MDI window, the command does nothing.
                         if (StripView* strip = StripView::Instance()) {
                             if (auto* frame = qobject_cast<QMdiSubWindow*>(strip->parentWidget()))
                                 host.Window().ActivateChild(frame);
                             return;
                         }
                         if (QMdiSubWindow* frame =
                                 host.Window().CreateChildFrame(ChildFrameClass::ThumbnailFrame, 117))
                             frame->showMaximized();
                     },
                     nullptr});
    host.AddCommand({cmd::ID_FILE_BATCH_SAVE,
                     [&host] { BatchSaveViews(OpenStillViews(), host.Window().Widget()); },
                     [] {
                         // One still view that needs saving is enough to enable the command; with
                         // no views any_of gives false. The command itself passes on all still
                         // views, not just those that need saving.
                         const std::vector<ImageWindow*> views = OpenStillViews();
                         return Enabled(std::any_of(views.begin(), views.end(),
                                                    [](ImageWindow* v) { return NeedsSaving(*v); }));
                     }});
    host.AddCommand({cmd::ID_COMPOSITE_MOSAIC, [&host] { RunMosaic(host.Window().Widget()); },
                     [] {
                         // Enabled as soon as one still view is a candidate, which is tested anew
                         // each time the state is asked for.
                         const std::vector<ImageWindow*> views = OpenStillViews();
                         return Enabled(std::any_of(views.begin(), views.end(),
                                                    [](ImageWindow* v) { return IsMosaicCandidate(*v); }));
                     }});
    RegisterWindowFileCommands(host, context);

    // The strip follows the image windows.
    followViews_ = std::make_unique<QObject>();
    // The strip is looked up at each signal and not captured, because it may be opened and closed
    // many times while these connections last.
    QObject::connect(&ViewNotify(), &ViewNotifications::thumbnailCellChanged, followViews_.get(),
                     [](ImageWindow& view) {
                         if (StripView* strip = StripView::Instance())
                             strip->UpdateItem(view);
                     });
    QObject::connect(&ViewNotify(), &ViewNotifications::viewClosing, followViews_.get(),
                     [](ImageWindow& view) {
                         if (StripView* strip = StripView::Instance())
                             strip->RemoveView(view);
                     });

    // One object is offered under three interfaces, as plain pointers that services_ goes on
    // owning. It therefore has to live until Stop replaces them with null.
    host.Offer<BrowserSelection>(services_.get());
    host.Offer<StripSelection>(services_.get());
    host.Offer<BatchSaveService>(services_.get());
}

// The offers are withdrawn first, so the host no longer hands out the services while the rest is
// taken down. Clearing host_ at the end makes a second call skip the withdrawal, and the remaining
// steps then find nothing to do.
void BrowserModule::Stop() {
    if (host_) {
        host_->Offer<BrowserSelection>(nullptr);
        host_->Offer<StripSelection>(nullptr);
        host_->Offer<BatchSaveService>(nullptr);
    }
    followViews_.reset();
    StopModel();
    host_ = nullptr;
}
