/*
 * Ties the histogram, profile and surface plots to the main window as commands, Image menu
 * entries, services offered through the host and, in astronomy mode, a side pane. The commands ask
 * source_ for the active window and its picture when they run, so nothing here keeps an image.
 * Picture changes, live frames and measurement edits pass through RefreshProfile to a single
 * profile window, which RunProfile creates on first use and then reuses. Start must come before
 * the commands can work; Stop withdraws the services and connections and then clears host_, which
 * the callbacks test for null.
 */
#include "counting/ui/plots_module.h"

#include "config/app_identity.h"
#include "counting/live_window_pixels.h"
#include "counting/plot_image_source.h"
#include "counting/ui/histogram_dialog.h"
#include "counting/ui/histogram_pane.h"
#include "counting/ui/live_plot_source.h"
#include "counting/ui/profile_window.h"
#include "counting/ui/surface_dialog.h"
#include "document/image_window.h"
#include "document/ui/view_notifications.h"
#include "image/packed_dib.h"
#include "measure/model/measure_events.h"
#include "platform/command_ids.h"
#include "platform/pane_ids.h"

#include <QMdiSubWindow>
#include <QWidget>

namespace {

constexpr MenuEntry kPlotsMenus[] = {
    {"mnu_image", MenuGroup::ImageAnalysis, 10, cmd::ID_IMAGE_HISTOGRAM},
    {"mnu_image", MenuGroup::ImageAnalysis, 20, cmd::ID_IMAGE_PROFILE},
    {"mnu_image", MenuGroup::ImageAnalysis, 30, cmd::ID_IMAGE_SURFACE_PLOT},
};

} // namespace

// The lambda reads host_ when it is called, since Start has not run yet at this point; before
// Start and after Stop it gives null.
PlotsModule::PlotsModule(std::unique_ptr<PlotImageSource> documents)
    : source_(std::make_unique<LivePlotSource>(std::move(documents), [this]() -> LiveWindowPixels* {
          return host_ ? host_->Find<LiveWindowPixels>() : nullptr;
      })) {}

// The window holds a reference to *source_, so it must go before the members do. If its Qt parent
// has already deleted it, the QPointer is null and the delete does nothing.
PlotsModule::~PlotsModule() {
    delete profile_.data();
}

void PlotsModule::Start(ModuleHost& host) {
    host_ = &host;
    host.AddCommand({cmd::ID_IMAGE_HISTOGRAM,
                     [this] { ShowHistogram(source_->ActiveImage(), source_->ActiveWindow()); },
                     [this] { return HistogramState(); }});
    host.AddCommand({cmd::ID_IMAGE_PROFILE, [this] { RunProfile(); }, [this] { return ProfileState(); }});
    host.AddCommand(
        {cmd::ID_IMAGE_SURFACE_PLOT,
         [this] { ShowSurfacePlot(source_->ActiveImage(), host_ ? host_->Window().Widget() : nullptr); },
         [this] { return SurfaceState(); }});
    host.AddMenuTable(kPlotsMenus);
    host.Offer<ProfilePlot>(this);
    host.Offer<HistogramPlot>(this);
    host.Offer<LiveHistogramTarget>(this);
    // A window's new picture (an edit, undo, redo, another SER frame) and a live window's new frame
    // take its profile again.
    followViews_ = std::make_unique<QObject>();
    // followViews_ is the context object of these connections, so resetting it in Stop drops them
    // together.
    for (auto signal : {&ViewNotifications::pictureChanged, &ViewNotifications::liveFrameShown})
        QObject::connect(&ViewNotify(), signal, followViews_.get(),
                         [this](ImageWindow& view) { RefreshProfile(view.EventObject()); });
    // A drawn, moved or selected line changes the profile of its window; a unit change does not.
    if (auto* events = host.Find<MeasureEvents>())
        QObject::connect(events, &MeasureEvents::forApplication, followViews_.get(),
                         [this](MeasureEvent code, QObject* window, const void*) {
                             if (code != MeasureEvent::UnitTableChanged &&
                                 code != MeasureEvent::LengthUnitChanged)
                                 RefreshProfile(window);
                         });
    if (Identity().astronomyMode)
        host.AddPane({pane::Histogram, "ids_histogram", PaneSide::Right, 0, [this](QWidget* parent) {
                          // A camera set before the pane existed was kept in camera_ and
                          // sourceKind_, and reaches the new pane here.
                          pane_ = new CHistogramPane(parent);
                          pane_->SetCamera(camera_, sourceKind_);
                          return pane_.data();
                      }});
}

void PlotsModule::SetHistogramCamera(NativeCameraInterface* camera, int sourceKind) {
    camera_ = camera;
    sourceKind_ = sourceKind;
    if (pane_)
        pane_->SetCamera(camera, sourceKind);
}

void PlotsModule::Stop() {
    if (host_) {
        // A service is withdrawn while it is still this module's own; one that another module has
        // offered since stays in place.
        if (host_->Find<ProfilePlot>() == this)
            host_->Offer<ProfilePlot>(nullptr);
        if (host_->Find<HistogramPlot>() == this)
            host_->Offer<HistogramPlot>(nullptr);
        if (host_->Find<LiveHistogramTarget>() == this)
            host_->Offer<LiveHistogramTarget>(nullptr);
    }
    QObject::disconnect(activation_);
    followViews_.reset();
    delete profile_.data();
    if (pane_)
        pane_->SetCamera(nullptr, 0);
    camera_ = nullptr;
    host_ = nullptr;
}

CommandState PlotsModule::HistogramState() const {
    const PackedDib* image = source_->ActiveImage();
    CommandState state;
    state.enabled = image && !image->empty() && !dib_is_deep_color(image->bitCount());
    return state;
}

// A live window may have no stored picture, so being live is enough to enable the command. The
// check mark follows visibility, because closing the profile hides it without deleting it.
CommandState PlotsModule::ProfileState() const {
    const PackedDib* image = source_->ActiveImage();
    CommandState state;
    state.enabled = (image && !image->empty()) || source_->ActiveIsLive();
    state.checked = profile_ && profile_->isVisible();
    return state;
}

// The same 24-bit condition is tested again in ShowSurfacePlot; an 8-bit picture leaves the
// command disabled.
CommandState PlotsModule::SurfaceState() const {
    const PackedDib* image = source_->ActiveImage();
    CommandState state;
    state.enabled = image && !image->empty() && image->bitCount() == 24;
    return state;
}

bool PlotsModule::ShowHistogram(const PackedDib* image, QObject*) {
    QWidget* parent = host_ ? host_->Window().Widget() : nullptr;
    return ShowHistogramDialog(image, parent);
}

void PlotsModule::RunProfile() {
    if (!source_->ActiveImage() && !source_->ActiveIsLive())
        return;
    if (!profile_)
        profile_ = new CProfileDlg(*source_, host_ ? host_->Window().Widget() : nullptr);
    // The main window exists by now: its child windows' activation moves the profile.
    if (host_ && !activation_)
        activation_ = host_->Window().FollowActiveChild(profile_.data(),
                                                        [this](QMdiSubWindow*) { ActiveWindowChanged(); });
    profile_->ShowFor(source_->ActiveWindow());
}

void PlotsModule::ActiveWindowChanged() {
    if (profile_)
        profile_->FollowActiveWindow();
}

// Events of other windows are dropped. The null test matters because shownWindow() turns null when
// its window is destroyed, and a null event window would then compare equal.
void PlotsModule::RefreshProfile(QObject* window) {
    if (profile_ && profile_->isVisible() && window && profile_->shownWindow() == window)
        profile_->ScheduleUpdate(); // after the change that asked has finished
}
