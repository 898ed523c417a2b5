#pragma once
// The image-window module: the factories of every image-window kind (image, live video, playback,
// SER, stitch, EDF), whose zoom shows in the main window's zoom box, the finished images handed to
// the main window, Paste as New File, the active-document, image-window, window-dialog and
// live-composite-window services, and the undo history with its pane and its Undo and Redo commands.

#include "platform/module_host.h"
#include "view/ui/live_composite_window_finder.h"
#include "view/ui/playback_file_finder.h"
#include "view/ui/show_document.h"
#include "view/ui/view_window_dialogs.h"
#include "view/ui/zoom_box_target.h"

#include <QPointer>

#include <memory>

class ActiveImageWindow;
class ImageWindowFinder;
class ImageWindowHistory;
class UndoPane;
class ViewDocumentViews;

class ViewModule final : public Module {
public:
    ViewModule();
    ~ViewModule() override;
    void Start(ModuleHost& host) override;
    void Stop() override;

private:
    ModuleHost* host_ = nullptr;
    std::unique_ptr<ActiveImageWindow> activeImage_;
    std::unique_ptr<ImageWindowFinder> windows_;
    std::unique_ptr<ImageWindowHistory> history_;
    QPointer<UndoPane> undoPane_;
    ImageWindowZoomBox zoomBox_;
    PlaybackFileFinder playbackFiles_;
    ViewWindowDialogs windowDialogs_;
    LiveCompositeWindowFinder liveComposites_;
    std::unique_ptr<ViewDocumentViews> documentViews_;
};
