/*
 * Connects the counting commands to image windows and owns the sessions of the windows that show a
 * count. A first count gathers options from a dialog, goes through openResult to the library and
 * ends in adopt, which ties the session to the new window. A later command on that window finds
 * the session with SessionOf and changes the count in place. The threshold and colour-cube dialogs
 * are modeless, so their callbacks look up the window and session again on OK. Start must run
 * before the commands can find a view, and Stop withdraws the hooks and deletes the open dialogs.
 */
#include "counting/ui/count_module.h"

#include "counting/count_labels.h"
#include "counting/ui/count_colour_cube_dialog.h"
#include "counting/ui/count_histogram_dialog.h"
#include "counting/ui/count_options_dialog.h"
#include "counting/ui/count_result_dialog.h"
#include "counting/ui/count_split_overlay.h"
#include "counting/ui/manual_counting.h"
#include "document/history_registry.h"
#include "document/image_window.h"
#include "document/new_image_window.h"
#include "document/ui/window_history_steps.h"
#include "measure/objects/current_unit_scale.h"
#include "platform/command_ids.h"
#include "sdk/lngx/lngx.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

using G = MenuGroup;

// Segmentation, in the Process menu.
constexpr MenuEntry kCountMenus[] = {
    {"mnu_process", G::ProcessSegmentation, 10, 0, MenuShown::Always, "mnu_segmentation"},
    {"mnu_segmentation", G::SegmentationManual, 10, cmd::ID_COUNT_MANUAL},
    {"mnu_segmentation", G::SegmentationAutomatic, 10, cmd::ID_COUNT_WATERSHED},
    {"mnu_segmentation", G::SegmentationAutomatic, 20, cmd::ID_COUNT_OTSU_DARK},
    {"mnu_segmentation", G::SegmentationAutomatic, 30, cmd::ID_COUNT_OTSU_BRIGHT},
    {"mnu_segmentation", G::SegmentationAutomatic, 40, cmd::ID_COUNT_RGB_HISTOGRAM},
    {"mnu_segmentation", G::SegmentationAutomatic, 50, cmd::ID_COUNT_HSV_HISTOGRAM},
    {"mnu_segmentation", G::SegmentationAutomatic, 60, cmd::ID_COUNT_COLOR_CUBE},
    {"mnu_segmentation", G::SegmentationSplit, 10, cmd::ID_COUNT_SPLIT_OBJECTS, MenuShown::Always, nullptr,
     nullptr, true},
    {"mnu_segmentation", G::SegmentationResult, 10, cmd::ID_COUNT_RESULT},
};

// Start makes one command from each row. Splitting, the result list and manual counting are
// registered separately because they are not library methods to start a count with.
constexpr struct {
    unsigned id;
    SegmMethod method;
} kMethodCommands[] = {{cmd::ID_COUNT_WATERSHED, SegmMethod::Watershed},
                       {cmd::ID_COUNT_OTSU_DARK, SegmMethod::OtsuDark},
                       {cmd::ID_COUNT_OTSU_BRIGHT, SegmMethod::OtsuBright},
                       {cmd::ID_COUNT_RGB_HISTOGRAM, SegmMethod::RgbHistogram},
                       {cmd::ID_COUNT_HSV_HISTOGRAM, SegmMethod::HsvHistogram},
                       {cmd::ID_COUNT_COLOR_CUBE, SegmMethod::ColorCube}};

// These two methods share CCountHistogramDlg and keep levels in their session, so Count sends them
// along a different path from the other methods.
bool IsThreshold(SegmMethod method) {
    return method == SegmMethod::RgbHistogram || method == SegmMethod::HsvHistogram;
}

// A view whose picture can be counted: a 24-bit still image that may be edited.
bool CountableImage(const ImageWindow& view) {
    // The picture can be missing, so the null and empty tests come before the bit depth is read.
    const PackedDib* image = view.Document().Image();
    return IsStillKind(view.Kind()) && image && !image->empty() && image->bitCount() == 24 &&
           view.CanEditImage();
}

// One runner for the whole program, asked by runOptions. The histogram and colour-cube dialogs
// have runners of their own, which this one does not replace.
std::function<bool(CCountOptionsDlg&)>& OptionsRunner() {
    static std::function<bool(CCountOptionsDlg&)> runner;
    return runner;
}

} // namespace

void SetCountOptionsRunnerForTesting(std::function<bool(CCountOptionsDlg&)> runner) {
    OptionsRunner() = std::move(runner);
}

CountModule::CountModule() = default;

// Stop may have run before. The dialog maps are then empty and host_ is null, so the second run
// has no dialog to delete and no attachment to withdraw.
CountModule::~CountModule() {
    Stop();
}

void CountModule::Start(ModuleHost& host) {
    host_ = &host;
    host.Offer<CountingAttachment>(this);
    host.AddMenuTable(kCountMenus);
    for (const auto& command : kMethodCommands) {
        // The callbacks outlive the loop, so they capture the method by value.
        const SegmMethod method = command.method;
        host.AddCommand({command.id,
                         [this, method] {
                             if (ImageWindow* view = activeView())
                                 Count(*view, method);
                         },
                         [this, method] { return methodState(method); }});
    }
    host.AddCommand({cmd::ID_COUNT_SPLIT_OBJECTS,
                     [this] {
                         if (ImageWindow* view = activeView())
                             ToggleSplit(*view);
                     },
                     [this] { return sessionState(true); }});
    host.AddCommand({cmd::ID_COUNT_RESULT,
                     [this] {
                         if (ImageWindow* view = activeView())
                             ToggleResultList(*view);
                     },
                     [this] { return sessionState(false); }});
    // Gives manual counting a test for views that already have a count or an open count dialog.
    // canStart asks the opposite question through AttachedTo, so the two kinds of counting know of
    // each other.
    manual_ = std::make_unique<ManualCounting>(host, [this](const ImageWindow& view) {
        return SessionOf(&view) || ThresholdDialogOf(&view) || CubeDialogOf(&view);
    });
    // Comes after manual_ is created, since both callbacks use it without a null test. State also
    // has to cope with a null view when no image window is current.
    host.AddCommand({cmd::ID_COUNT_MANUAL,
                     [this] {
                         if (ImageWindow* view = activeView())
                             manual_->Open(*view);
                     },
                     [this] { return manual_->State(activeView()); }});
    // The window history reaches the cuts of a session through these two hooks: one shows a step,
    // the other removes steps. They capture this, so Stop replaces them with empty ones.
    SetCountingWindowSteps(
        {[this](ImageWindow& view, int index) { return ShowStep(view, index); },
         [this](ImageWindow& view, const std::vector<int>& steps) { RemoveSteps(view, steps); }});
}

void CountModule::Stop() {
    // Withdraws the attachment only while it is still this module, so that one offered by somebody
    // else stays.
    if (host_ && host_->Find<CountingAttachment>() == this)
        host_->Offer<CountingAttachment>(nullptr);
    SetCountingWindowSteps({});
    // Deleting a dialog runs its finish(false), which calls the callback given by this module with
    // a null choice. The callbacks return at once on null, so no count starts and the map is not
    // changed during the loop.
    for (auto& [view, dialog] : thresholdDialogs_)
        delete dialog.data(); // its ending calls back here
    thresholdDialogs_.clear();
    for (auto& [view, dialog] : cubeDialogs_)
        delete dialog.data();
    cubeDialogs_.clear();
    manual_.reset();
    host_ = nullptr;
}

bool CountModule::HoldsPicture(const QObject* view) const {
    // The caller has only a QObject, which is first turned into an image window. Without a host,
    // or for an object that is no image window, the answer is false.
    auto* windows = host_ ? host_->Find<ImageWindows>() : nullptr;
    const ImageWindow* window = windows ? windows->Of(view) : nullptr;
    return window && (SessionOf(window) || ThresholdDialogOf(window) || CubeDialogOf(window));
}

// Null may be passed: the keys are addresses of real windows, so the search for null finds
// nothing. sessionState depends on this when no window is active.
CountSession* CountModule::SessionOf(const ImageWindow* view) const {
    const auto it = sessions_.find(view);
    return it == sessions_.end() ? nullptr : it->second.get();
}

ImageWindow* CountModule::activeView() const {
    auto* windows = host_ ? host_->Find<ImageWindows>() : nullptr;
    return windows ? windows->Current() : nullptr;
}

QWidget* CountModule::mainWindow() const {
    return host_ ? host_->Window().Widget() : nullptr;
}

// A result window enables only the method it was made with. After a dark Otsu count, for example,
// that command stays enabled to change the options, while Watershed is disabled. A view without a
// session is judged by canStart.
CommandState CountModule::methodState(SegmMethod method) const {
    CommandState state;
    const ImageWindow* view = activeView();
    if (!view)
        return state;
    if (const CountSession* session = SessionOf(view))
        state.enabled = session->method == method;
    else
        state.enabled = canStart(*view);
    return state;
}

CommandState CountModule::sessionState(bool checkSplit) const {
    CommandState state;
    const ImageWindow* view = activeView();
    const CountSession* session = SessionOf(view);
    // The session is tested first, and a session implies a view, so view is not read when it is
    // null.
    state.enabled = session && view->Document().Image();
    state.checked = checkSplit && session && session->splitMode;
    return state;
}

// True means OK, whether the answer comes from the test runner or from the modal dialog.
bool CountModule::runOptions(CCountOptionsDlg& dialog) {
    if (OptionsRunner())
        return OptionsRunner()(dialog);
    return dialog.exec() == QDialog::Accepted;
}

void CountModule::Count(ImageWindow& view, SegmMethod method) {
    // With a session, the command means counting again in this window. A method other than that of
    // the session falls through the three branches and does nothing, even when called directly
    // rather than from the menu.
    if (CountSession* session = SessionOf(&view)) {
        if (session->method == method && method == SegmMethod::ColorCube)
            openCube(view, session);
        else if (session->method == method && IsThreshold(method))
            reopenThreshold(view, *session);
        else if (session->method == method)
            editOptions(view, *session);
        return;
    }
    if (!canStart(view))
        return;
    if (method == SegmMethod::ColorCube)
        openCube(view, nullptr);
    else if (IsThreshold(method))
        startThreshold(view, method);
    else
        startCount(view, method);
}

// A view takes part in one count at a time: a session, either open dialog or attached manual
// counting blocks a new one. manual_ is null before Start and after Stop, hence its test.
bool CountModule::canStart(const ImageWindow& view) const {
    return CountableImage(view) && !SessionOf(&view) && !ThresholdDialogOf(&view) && !CubeDialogOf(&view) &&
           !(manual_ && manual_->AttachedTo(&view));
}

// An entry can outlast its dialog. The QPointer then reads null, so a closed dialog counts as none
// and the next one simply takes over the entry.
CCountHistogramDlg* CountModule::ThresholdDialogOf(const ImageWindow* view) const {
    const auto it = thresholdDialogs_.find(view);
    return it == thresholdDialogs_.end() ? nullptr : it->second.data();
}

// The options dialog is modal here, so the view can be used directly after it. Cancelling leaves
// before a session is made.
void CountModule::startCount(ImageWindow& view, SegmMethod method) {
    const double calibration = view.Document().Calibration();
    CCountOptionsDlg dialog(calibration, CurrentUnitsPerMetre(), mainWindow());
    if (!runOptions(dialog))
        return;
    auto session = std::make_unique<CountSession>();
    session->method = method;
    session->drawing = dialog.Drawing();
    session->options = dialog.Options();
    session->calibration = calibration;
    const SegmParams params = BuildSegmParams(session->drawing, session->options);
    openResult(view, std::move(session), params);
}

void CountModule::startThreshold(ImageWindow& view, SegmMethod method) {
    CountThresholdChoice start;
    CountOptionsFromProfile(start.drawing, start.options);
    // The dialog is modeless and the source window may be closed before OK, so the callback holds
    // a guarded pointer instead of the reference.
    QPointer<ImageWindow> source(&view);
    auto* dialog = new CCountHistogramDlg(
        view, method == SegmMethod::RgbHistogram, start, view.Document().Calibration(), nullptr,
        [this, source, method](const CountThresholdChoice* choice) {
            if (!choice || !source)
                return;
            auto session = std::make_unique<CountSession>();
            session->method = method;
            session->drawing = choice->drawing;
            session->options = choice->options;
            session->levels = choice->levels;
            // Read again on OK, so a calibration changed while the dialog was open counts for the
            // result.
            session->calibration = source->Document().Calibration();
            openResult(*source, std::move(session), ThresholdParams(*choice));
        },
        mainWindow());
    // Set before show(), because changing the window flags hides a widget that is already visible.
    dialog->setWindowFlag(Qt::Tool);
    thresholdDialogs_[&view] = dialog;
    dialog->show();
}

void CountModule::reopenThreshold(ImageWindow& view, CountSession& session) {
    // Only one dialog per view: a second command draws the existing preview again and keeps the
    // levels chosen so far.
    if (CCountHistogramDlg* open = ThresholdDialogOf(&view)) {
        open->RedrawPreview();
        return;
    }
    CountThresholdChoice start{session.levels, session.drawing, session.options};
    QPointer<ImageWindow> target(&view);
    // Starts from the values of the session and passes its overlay as the previous one, so the
    // split overlay returns to the view when the preview ends.
    auto* dialog = new CCountHistogramDlg(
        view, session.method == SegmMethod::RgbHistogram, start, session.calibration, session.overlay,
        [this, target](const CountThresholdChoice* choice) {
            // The session is looked up again instead of capturing the reference, which would
            // dangle if the window went away while the dialog was open.
            CountSession* kept = target ? SessionOf(target) : nullptr;
            if (!choice || !kept)
                return;
            // The library counts before anything in the session changes. An empty result therefore
            // leaves the earlier levels, options and picture together as they were.
            PackedDib result = pxwk_segm_param(*kept->context, ThresholdParams(*choice));
            if (result.empty())
                return;
            kept->drawing = choice->drawing;
            kept->options = choice->options;
            kept->levels = choice->levels;
            ShowCountResult(*target, *kept, std::move(result));
            recordFirstStep(*target);
        },
        mainWindow());
    dialog->setWindowFlag(Qt::Tool);
    thresholdDialogs_[&view] = dialog;
    dialog->show();
}

CCountColorCubeDlg* CountModule::CubeDialogOf(const ImageWindow* view) const {
    const auto it = cubeDialogs_.find(view);
    return it == cubeDialogs_.end() ? nullptr : it->second.data();
}

// A new count picks on the source and opens a result window; a result window's own command picks
// on from its colours and counts again in place, keeping the earlier count when cancelled.
void CountModule::openCube(ImageWindow& view, CountSession* session) {
    if (CCountColorCubeDlg* open = CubeDialogOf(&view)) {
        open->raise();
        return;
    }
    // A result window goes on with the options of its session; a first count starts from the
    // stored profile.
    CountDrawing drawing;
    CountFilterOptions options;
    if (session) {
        drawing = session->drawing;
        options = session->options;
    } else {
        CountOptionsFromProfile(drawing, options);
    }
    const double calibration = session ? session->calibration : view.Document().Calibration();
    QPointer<ImageWindow> target(&view);
    // Captured as a flag, because the session pointer itself may no longer be valid when OK comes.
    const bool reopen = session != nullptr;
    auto* dialog = new CCountColorCubeDlg(
        view, drawing, options, calibration, session ? session->context.get() : nullptr,
        session ? session->overlay : nullptr,
        [this, target, reopen, calibration](CountCubeChoice* choice) {
            if (!choice || !target)
                return;
            SegmParams params = BuildSegmParams(choice->drawing, choice->options);
            // The picked colours live in the context, so it moves into the new session. openResult
            // then finds it there and does not create an empty one.
            if (!reopen) {
                auto fresh = std::make_unique<CountSession>();
                fresh->method = SegmMethod::ColorCube;
                fresh->drawing = choice->drawing;
                fresh->options = choice->options;
                fresh->calibration = calibration;
                fresh->context = std::move(choice->context);
                openResult(*target, std::move(fresh), params);
                return;
            }
            CountSession* kept = SessionOf(target);
            if (!kept)
                return;
            // Counts with the context of the dialog, while the session still holds its own. Only
            // after a usable result does the move below replace the old one.
            PackedDib result = pxwk_segm_param(*choice->context, params);
            // The new colours are kept only when the count with them succeeded.
            if (result.empty())
                return;
            kept->context = std::move(choice->context);
            kept->drawing = choice->drawing;
            kept->options = choice->options;
            ShowCountResult(*target, *kept, std::move(result));
            recordFirstStep(*target);
        },
        mainWindow());
    dialog->setWindowFlag(Qt::Tool);
    cubeDialogs_[&view] = dialog;
    dialog->show();
}

// A new context on the source's picture, the count, and a new window that keeps the session.
void CountModule::openResult(ImageWindow& source, std::unique_ptr<CountSession> session,
                             const SegmParams& params) {
    // The session is owned by this call until adopt takes it. Each early return drops it, so a
    // failed count leaves no session behind and the source window unchanged.
    const PackedDib* picture = source.Document().Image();
    if (!picture)
        return;
    // A colour-cube count brings the context that holds its picked colours.
    if (!session->context)
        session->context = pxwk_segm_init(*picture, session->method);
    if (!session->context)
        return;
    PackedDib result = pxwk_segm_param(*session->context, params);
    if (result.empty())
        return;
    // The resolution is carried over from the source before the copy below is taken, so both the
    // shown picture and the unlabelled one have it.
    result.header()->biXPelsPerMeter = picture->header()->biXPelsPerMeter;
    result.header()->biYPelsPerMeter = picture->header()->biYPelsPerMeter;
    // Must come before the labels are stamped into result; taken afterwards, the copy would
    // contain them.
    session->unlabelled = result.Clone();
    StampCountLabels(result, pxwk_segm_result(*session->context), session->options, CountScaleOf(*session));
    // The new window opens at the zoom of the source and with the calibration of the session.
    const ZoomRatio zoom = source.Zoom();
    NewPictureArgs args;
    args.calibration = session->calibration;
    args.zoomNumerator = zoom.num;
    args.zoomDenominator = zoom.den;
    ImageWindow* window = OpenImageWindow(result, std::move(args));
    if (!window)
        return;
    adopt(*window, std::move(session));
}

void CountModule::adopt(ImageWindow& view, std::unique_ptr<CountSession> session) {
    // Taken before the unique_ptr moves into the map. The session object itself stays where it is
    // on the heap, so this reference and the one given to the overlay remain valid.
    CountSession& kept = *session;
    kept.overlay = std::make_shared<CountSplitOverlay>(kept, [this](ImageWindow& v) { CutAlongStroke(v); });
    view.SetOverlay(ViewOverlay::CountingMarks, kept.overlay);
    sessions_[&view] = std::move(session);
    // The address serves only as a key: the window is already being destroyed when this runs and
    // must not be used. The result list belongs to the main window, so it has to be removed here
    // as well.
    QObject::connect(&view, &QObject::destroyed, [this, key = &view] {
        const auto it = sessions_.find(key);
        if (it == sessions_.end())
            return;
        if (it->second->resultDialog)
            it->second->resultDialog->deleteLater();
        sessions_.erase(it);
    });
    recordFirstStep(view);
}

// The history of a result window starts with the count itself as a counting step.
void CountModule::recordFirstStep(ImageWindow& view) {
    // Forgetting comes first, or it would erase the step just recorded. A new count thus drops the
    // cuts of the earlier one: after a count and two cuts, three steps have been recorded, and
    // counting again leaves one.
    ForgetWindowHistory(view);
    RecordWindowHistory(view, lngx_string("ids_objcount"), int(HistoryItemKind::CountingStep));
}

void CountModule::editOptions(ImageWindow& view, CountSession& session) {
    // Opens with the values of the session, not those of the profile. The dialog values go to the
    // library first and reach the session only after it returns a picture.
    CCountOptionsDlg dialog(session.calibration, CurrentUnitsPerMetre(), session.drawing, session.options,
                            mainWindow());
    if (!runOptions(dialog))
        return;
    PackedDib result = pxwk_segm_param(*session.context, BuildSegmParams(dialog.Drawing(), dialog.Options()));
    // The new values are kept only when the library took them.
    if (result.empty())
        return;
    session.drawing = dialog.Drawing();
    session.options = dialog.Options();
    ShowCountResult(view, session, std::move(result));
    recordFirstStep(view);
}

void CountModule::ToggleSplit(ImageWindow& view) {
    CountSession* session = SessionOf(&view);
    if (!session)
        return;
    // The library is told both the new and the old mode: switching on passes true, false and
    // switching off passes false, true. A stroke begun in the old mode is discarded. Switching
    // records no history step.
    const bool previous = session->splitMode;
    session->splitMode = !previous;
    session->stroke.clear();
    ShowCountResult(view, *session, pxwk_segm_splitstate(*session->context, session->splitMode, previous));
}

void CountModule::CutAlongStroke(ImageWindow& view) {
    CountSession* session = SessionOf(&view);
    // A cut needs a line, so a stroke of fewer than two points is ignored.
    if (!session || session->stroke.size() < 2)
        return;
    PackedDib image = pxwk_segm_split(*session->context, session->stroke.data(), int(session->stroke.size()));
    // A cut that yields no picture leaves the window as it is and adds no step, so the history
    // lists only cuts that took effect.
    if (image.empty())
        return;
    ShowCountResult(view, *session, std::move(image));
    RecordWindowHistory(view, lngx_string("ids_objsplit"), int(HistoryItemKind::CountingStep));
}

// Moves to a recorded step without recording a new one. False means that nothing was shown, either
// because the view has no session or because the library gave no picture for this index.
bool CountModule::ShowStep(ImageWindow& view, int index) {
    CountSession* session = SessionOf(&view);
    if (!session)
        return false;
    PackedDib image = pxwk_segm_splitn(*session->context, index);
    if (image.empty())
        return false;
    ShowCountResult(view, *session, std::move(image));
    return true;
}

void CountModule::RemoveSteps(ImageWindow& view, const std::vector<int>& steps) {
    CountSession* session = SessionOf(&view);
    // Returns on an empty list, so the library gets a pointer to at least one step index.
    if (!session || steps.empty())
        return;
    ShowCountResult(view, *session, pxwk_segm_splitdel(*session->context, steps.data(), int(steps.size())));
}

void CountModule::ToggleResultList(ImageWindow& view) {
    CountSession* session = SessionOf(&view);
    if (!session)
        return;
    // The same command opens and closes the list. Closing also deletes the dialog, through the
    // attribute set below.
    if (session->resultDialog) {
        session->resultDialog->close();
        return;
    }
    auto* dialog = new CCountResultDlg(mainWindow());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<ImageWindow> target(&view);
    // A selection can arrive after the result window has gone, so the window and its session are
    // checked each time before labels are redrawn.
    dialog->SetSelectionHandler([this, target](const std::vector<std::int32_t>& labels) {
        if (CountSession* kept = target ? SessionOf(target) : nullptr)
            RedrawCountLabels(*target, *kept, labels);
    });
    // Stored before the refresh, which receives only the session and the picture and so has no
    // other way to this dialog.
    session->resultDialog = dialog;
    RefreshCountList(*session, view.Document().Image());
    dialog->show();
}
