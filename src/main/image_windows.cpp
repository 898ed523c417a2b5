#include "main/image_windows.h"

#include "image/dib_convert.h"
#include "main/file_commands.h"
#include "main/scope_app.h"
#include "mainframe/command_table.h"
#include "mainframe/main_host.h"
#include "mainframe/ui/mainframe.h"
#include "measure/model/ui/unit_dialogs.h"
#include "measure/objects/units.h"
#include "platform/messages.h"
#include "view/ui/active_image_window.h"
#include "view/ui/open_image.h"
#include "view/ui/playback_frame.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_ruler.h"
#include "view/ui/scope_view.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>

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

// Rulers measure in the current length unit, offer the unit picker on their menu and run the menu's
// commands as the main window runs menu commands.
void InstallRulerServices() {
    SetLengthUnitProvider([] {
        const int current = CurrentLengthUnit();
        if (current < 0 || current >= kUnitSlots)
            return 0.0;
        const double perMetre = LengthUnits()[std::size_t(current)].unitsPerMetre;
        return perMetre > 0 ? perMetre : 0.0; // the pixel unit has none
    });
    SetRulerUnitMenuBuilder(&BuildUnitMenu);
    SetRulerCommandRunner([](int id) {
        if (CMainFrame* main = MainFrame())
            main->RunCommand(unsigned(id));
    });
}

} // namespace

// Image windows of every kind are made by the main window through the image-window factories; each
// shows its zoom in the main window's zoom box, and new views take the main window's fit zoom.
void RegisterImageWindows() {
    RegisterImageFrameFactories([](FrameKind kind, ChildFrameFactory factory) {
        TheMainHost().SetChildFrameFactory(ChildClassOf(kind), [factory](int resourceId) {
            std::unique_ptr<QMdiSubWindow> child = factory(resourceId);
            if (auto* frame = qobject_cast<CScopeFrame*>(child.get()))
                QObject::connect(frame, &CScopeFrame::zoomTextChanged, [](int num, int den) {
                    if (CMainFrame* main = MainFrame())
                        main->SetZoomText(num, den);
                });
            return child;
        });
    });
    // The playback bar shows the main window's images of its commands.
    CPlaybackFrame::SetIconProvider([](int commandId) {
        const QString name = IconNameForCommand(unsigned(commandId));
        return name.isEmpty() ? QIcon() : QIcon::fromTheme(name);
    });
    InstallFileCommands();
    InstallRulerServices();
    // Commands on "the active image" find its document and mapping here, not through the view class.
    static ActiveImageWindow activeImage(TheMainHost());
    TheMainHost().Offer<ActiveDocument>(&activeImage);
    ViewZoom::SetComputeFitZoom([](CScopeView& view, int width, int height, bool cover, bool extended) {
        CMainFrame* main = MainFrame();
        return main ? main->ComputeFitZoom(&view, width, height, cover, extended) : ZoomRatio{1, 1};
    });
}

void SendToWindowTree(QWidget* root, int message, long long wParam) {
    for (QWidget* w : root->findChildren<QWidget*>())
        SendScopeMessage(w, message, std::intptr_t(wParam), 0);
    SendScopeMessage(root, message, std::intptr_t(wParam), 0);
}

bool DeliverMeasureEventToView(CMainFrame& frame, QObject* view, int code) {
    QMdiArea* area = frame.mdiArea();
    if (!area)
        return false;
    for (QMdiSubWindow* sub : area->subWindowList())
        if (auto* child = qobject_cast<CScopeFrame*>(sub); child && child->View() && child->View() == view) {
            child->View()->OnMeasureEvent(code);
            return true;
        }
    return false;
}

// Paste as New File: the clipboard's bitmap in a new image window. A bitmap file on the clipboard
// is taken as its bytes (checked, turned bottom-up, converted to 24 bits as needed); any other picture
// through Qt's image.
void PasteAsNewFile() {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime)
        return;
    PackedDib dib;
    constexpr int kFileHeader = 14;
    if (const QByteArray bmp = mime->data(QStringLiteral("image/bmp")); bmp.size() > kFileHeader)
        dib = PrepareOutsideDib(bmp.constData() + kFileHeader, std::size_t(bmp.size() - kFileHeader));
    if (!dib && mime->hasImage())
        dib = PackedDibFromQImage(qvariant_cast<QImage>(mime->imageData()));
    if (dib)
        OpenImageWindow(dib, AttachImageArgs{});
}
