#include "view/ui/view_module.h"

#include "platform/command_ids.h"
#include "view/ui/active_image_window.h"
#include "view/ui/handed_images.h"
#include "view/ui/paste_new_file.h"
#include "view/ui/scope_frame.h"

#include <QMdiSubWindow>

namespace {

ChildFrameClass ChildClassOf(FrameKind kind) {
    switch (kind) {
    case FrameKind::Video:
        return ChildFrameClass::VideoFrame;
    case FrameKind::Playback:
        return ChildFrameClass::PlaybackFrame;
    case FrameKind::Ser:
        return ChildFrameClass::SerFrame;
    case FrameKind::Stitch:
        return ChildFrameClass::StitchFrame;
    case FrameKind::Edf:
        return ChildFrameClass::EdfFrame;
    default:
        return ChildFrameClass::ImageFrame;
    }
}

// Each new image window shows its zoom in the main window's zoom box.
void RegisterFactories(ModuleHost& host) {
    RegisterImageFrameFactories([&host](FrameKind kind, ChildFrameFactory factory) {
        host.SetChildFrameFactory(ChildClassOf(kind), [&host, factory](int resourceId) {
            std::unique_ptr<QMdiSubWindow> child = factory(resourceId);
            if (auto* frame = qobject_cast<CScopeFrame*>(child.get()))
                QObject::connect(frame, &CScopeFrame::zoomTextChanged,
                                 [&host](int num, int den) { host.Toolbar().ShowZoom(num, den); });
            return child;
        });
    });
}

} // namespace

ViewModule::ViewModule() = default;
ViewModule::~ViewModule() = default;

void ViewModule::Start(ModuleHost& host) {
    host_ = &host;
    activeImage_ = std::make_unique<ActiveImageWindow>(host);
    host.Offer<ActiveDocument>(activeImage_.get());
    RegisterFactories(host);
    RegisterHandedImageMessages(host);
    CommandRegistration paste;
    paste.id = cmd::ID_EDIT_PASTE_AS_NEW_FILE;
    paste.run = &PasteAsNewFile;
    paste.update = [] { return CommandState{ClipboardHasPicture(), false, {}}; };
    host.AddCommand(std::move(paste));
}

void ViewModule::Stop() {
    if (host_)
        host_->Offer<ActiveDocument>(nullptr);
    host_ = nullptr;
    activeImage_.reset();
}
