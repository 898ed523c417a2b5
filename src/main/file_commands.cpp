#include "main/file_commands.h"
#include "image/calibration.h"

#include "config/app_identity.h"
#include "files/recent_file_list.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"
#include "view/ui/view_measurements.h"
#include "camera/ui/camera_window.h"
#include "camera/ui/still_request.h"
#include "files/file_info_copy.h"
#include "files/fits_file.h"
#include "files/fits_metadata.h"
#include "files/image_open.h"
#include "files/image_save.h"
#include "files/quick_save.h"
#include "files/save_roads.h"
#include "files/ser_file.h"
#include "files/ser_playback.h"
#include "files/tft_file.h"
#include "files/ui/open_dialog.h"
#include "files/ui/quicksave_rename_dialog.h"
#include "files/ui/save_dialog.h"
#include "files/ui/save_prompts.h"
#include "main/live_file_commands.h"
#include "main/scope_app.h"
#include "mainframe/close_windows.h"
#include "mainframe/ui/download_dialog.h"
#include "platform/main_messages.h"
#include "mainframe/ui/mainframe.h"
#include "measure/model/layer_set.h"
#include "measure/model/view_layers.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "sdk/lngx/lngx.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <cstring>
#include <map>

namespace {

constexpr unsigned kOpenCommand = 57601;
constexpr unsigned kSaveCommand = 57603;
constexpr unsigned kSaveAsCommand = 57604;
constexpr unsigned kQuickSaveCommand = 30248;
constexpr unsigned kNextFrameCommand = 31446;
constexpr unsigned kPreviousFrameCommand = 31448;
constexpr unsigned kDeleteCommand = 57632;

bool Astronomy() {
    return Identity().astronomyMode;
}

QWidget* DialogParent() {
    return MainFrame();
}

FileCommandDialogs RealDialogs() {
    FileCommandDialogs d;
    d.chooseOpenFiles = [](QWidget* parent, bool astro) { return RunOpenImageDialog(parent, astro); };
    d.chooseSaveAs = [](QWidget* parent, const PackedDib& image, QString* path, ImageFileInfo* record) {
        return ShowSaveAsDialog(parent, image, *path, *record, Astronomy()) == 1;
    };
    d.quickSaveRename = [](QString* name, const QString& extension) {
        CQuicksaveRenameDlg dialog(*name, extension, false, DialogParent());
        if (dialog.exec() != QDialog::Accepted)
            return false;
        *name = dialog.name();
        return true;
    };
    d.ask = [](const QString& question, bool withCancel) {
        const auto buttons = withCancel ? QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel
                                        : QMessageBox::Yes | QMessageBox::No;
        switch (QMessageBox::question(DialogParent(), QString(), question, buttons)) {
        case QMessageBox::Yes:
            return 1;
        case QMessageBox::No:
            return 2;
        default:
            return 3;
        }
    };
    d.warn = [](const QString& text) { QMessageBox::warning(DialogParent(), QString(), text); };
    d.inform = [](const QString& text) { QMessageBox::information(DialogParent(), QString(), text); };
    return d;
}

std::map<const CScopeView*, std::unique_ptr<ViewFileState>>& StateTable() {
    static std::map<const CScopeView*, std::unique_ptr<ViewFileState>> table;
    return table;
}

void Warn(const QString& text) {
    if (const auto& warn = TheFileCommandDialogs().warn)
        warn(text);
}

bool IsImageWindowKind(FrameKind kind) {
    return kind == FrameKind::Image || kind == FrameKind::Stitch || kind == FrameKind::Edf;
}

// What the save decisions know of a view.
QuickSaveView DescribeView(CScopeView& view) {
    QuickSaveView v;
    v.kind = view.Kind();
    v.path = view.FilePath();
    // An image from a web address has nothing to write back to: saving it asks for a file.
    v.hasFile = !v.path.isEmpty() && !view.IsUrlPath();
    v.formatId = FileStateOf(view).record.FormatId;
    v.hasImageData = view.HasImageData();
    v.imageModified = view.Flags() & ViewFlags::ImageModified;
    v.measurementsModifiedAndPresent = view.IsMeasurementModified();
    v.layerSetSize = view.GetMeasurementDataSize();
    v.objectCount = view.Layers().CountShapes();
    v.canGrabFrame = IsLiveKind(v.kind) && CanGrabLiveFrame(view);
    return v;
}

// The view's layers as a file carries them; empty when they hold no layer and no calibration, or
// cannot be written (the image is then saved alone and the measurements stay unsaved).
std::vector<std::uint8_t> SerializeViewLayers(const CScopeView& view) {
    std::vector<std::uint8_t> image;
    if (view.GetMeasurementDataSize() == 0 || !view.Layers().Serialize(&image))
        return {};
    return image;
}

class ViewTftMeasurements final : public TftMeasurementSource {
public:
    ViewTftMeasurements(const CScopeView& view, double calibration)
        : view_(view), calibration_(calibration) {}
    std::vector<std::uint8_t> LayerSet() const override { return SerializeViewLayers(view_); }
    std::vector<std::uint8_t> CalibrationOnly() const override { return BuildCalibrationBlob(calibration_); }

private:
    const CScopeView& view_;
    double calibration_;
};

// After a write: the measurements flag goes when they were written; the image flag goes with the
// new path the callers give the window.
void ApplyMeasurementsSaved(CScopeView& view, SaveResult result) {
    if (result & kSavedMeasurements)
        view.ClearMeasurementsModified();
}

// The record and the layers agree on one calibration: the one the layers brought, else the file's.
void ExchangeCalibration(CScopeView& view, ImageFileInfo& record) {
    if (view.Calibration() >= kMinCalibration)
        record.Calibration = view.Calibration();
    else
        view.SetImageCalibration(record.Calibration);
}

} // namespace

SaveEnvironment MakeSaveEnvironment(const CScopeView& view) {
    SaveEnvironment env;
    env.astronomyMode = Astronomy();
    env.viewCaptured = view.Captured();
    env.serializeMeasurements = [&view] { return SerializeViewLayers(view); };
    env.calibrationBlob = [](double calibration) { return BuildCalibrationBlob(calibration); };
    // Burned in at the label size the export options give without asking; their dialog is not here.
    env.renderMeasurements = [&view](const PackedDib& image, bool* cancelled) {
        *cancelled = false;
        return RenderMeasurementsInto(view, image, DefaultExportPointSize(image.width()),
                                      DefaultExportWeight());
    };
    env.writeTft = [&view](const QString& path, const PackedDib& image, const ImageFileInfo& record,
                           bool withMeasurements) {
        TftWriteOptions options;
        options.compress = record.TftCompress;
        options.quality = record.TftCompressRatio;
        options.attachMeasurements = withMeasurements;
        options.astronomyMode = Astronomy();
        const ViewTftMeasurements measurements(view, record.Calibration);
        return WriteTftFile(image, std::filesystem::path(path.toStdU16String()), options, &measurements);
    };
    env.writeFits = [](const QString& path, const PackedDib& image, const FrameMetadata& metadata, bool raw,
                       bool, double exposureSeconds, const ImageFileInfo& record) {
        FitsWriteOptions options;
        options.compression = record.FitsCompression;
        options.stretch = record.FitsStretch != 0;
        options.monoCamera = record.SensorFlag != 0;
        const MetadataFieldsForFits fields = ApplicationFitsFields();
        options.fields = &fields;
        const std::filesystem::path file(path.toStdU16String());
        const FitsCaptureValues values = FitsValuesOf(metadata, exposureSeconds);
        return raw ? WriteFitsMono(file, image, values, options)
                   : WriteFitsColor(file, image, values, options);
    };
    env.askReminder = [](std::size_t length) { return CSftDlg::Ask(length, DialogParent()); };
    env.warn = &Warn;
    return env;
}

namespace {

void AddRecent(const QString& path) {
    if (CRecentFileListEx* recent = RecentFiles())
        recent->Add(path);
}

// The image is saved as it stands; the copy leaves the shown image untouched by the write step's
// colour-table completion.
SaveResult WriteViewImage(CScopeView& view, const QString& path, ImageFileInfo& record) {
    PackedDib image = view.Image()->Clone();
    record.Calibration = view.Calibration();
    return SaveWithMeasurements(MakeSaveEnvironment(view), path, image, record, view.Captured(), false,
                                false);
}

CScopeView* ActiveView(CMainFrame& main) {
    QMdiSubWindow* active = main.mdiArea() ? main.mdiArea()->currentSubWindow() : nullptr;
    auto* frame = qobject_cast<CScopeFrame*>(active);
    return frame ? frame->View() : nullptr;
}

void ShowSerPosition(CScopeView& view) {
    const SerFile* ser = FileStateOf(view).ser.get();
    if (!ser)
        return;
    if (CScopeFrame* frame = view.Frame(); frame && frame->PlaybackSlider()) {
        const QSignalBlocker quiet(frame->PlaybackSlider());
        frame->PlaybackSlider()->setValue(SerSliderPosition(*ser));
    }
    if (CMainFrame* main = MainFrame())
        PostScopeMessage(main, msg::MSG_SER_FRAME_INDEX, std::intptr_t(ser->Index()),
                         std::intptr_t(ser->FrameCount()));
}

// A SER window keeps its file open for stepping and deleting; the slider picks frames too.
bool OpenSerIntoView(CScopeFrame& frame, const QString& path) {
    CScopeView& view = *frame.View();
    auto ser = std::make_unique<SerFile>();
    switch (ser->Open(std::filesystem::path(path.toStdU16String()))) {
    case SerFile::kOpened:
        break;
    case SerFile::kNotSer:
        Warn(QStringLiteral("%1\n%2").arg(lngx_string("ids_errorfile"), path));
        return false;
    case SerFile::kUnsupportedColour:
        Warn(QStringLiteral("%1\n%2").arg(lngx_string("ids_unsupportformat"), path));
        return false;
    default:
        Warn(QStringLiteral("%1\n%2").arg(lngx_string("ids_erropenfile"), path));
        return false;
    }
    PackedDib first = ser->ReadFrame(0);
    const int frames = int(ser->FrameCount());
    FileStateOf(view).ser = std::move(ser);
    if (first)
        view.AttachImage(std::make_unique<PackedDib>(std::move(first)));
    view.SetFilePath(path);
    view.MarkOpenedFromFile();
    ActivateLayerSet(&view);
    frame.ShowPlaybackSlider(frames);
    if (QSlider* slider = frame.PlaybackSlider())
        QObject::connect(slider, &QSlider::valueChanged, &view,
                         [&view](int position) { StepSerFrame(view, -position); });
    ShowSerPosition(view);
    AddRecent(path);
    return true;
}

// A failed or cancelled download leaves the window open and empty under the address; an image the
// library cannot decode closes it.
void OpenUrlIntoFrame(CScopeFrame& frame, const QString& url) {
    const QString title = MakeWindowTitle(url, true, false);
    frame.View()->SetFilePath(url, title);
    const QPointer<CScopeFrame> guard(&frame);
    const std::shared_ptr<DownloadTransfer> transfer = RunUrlDownload(url, DialogParent());
    if (const QString failure = DownloadFailureText(*transfer); !failure.isEmpty())
        Warn(failure);
    if (transfer->result != kDownloadOk || !guard || !guard->View())
        return;
    CScopeView& view = *frame.View();
    ImageFileInfo info{};
    LibraryOpenResult r = OpenWithLibrary(url, &transfer->buffer, info, Astronomy());
    std::vector<std::uint8_t>().swap(transfer->buffer);
    info.MeasurementData = nullptr;
    info.MeasurementDataLength = 0;
    FileStateOf(view).record = info;
    if (!r.image) {
        if (!r.errorText.isEmpty()) {
            Warn(QStringLiteral("%1\n%2").arg(r.errorText, url));
            frame.close();
        }
        return;
    }
    view.AttachImage(std::make_unique<PackedDib>(std::move(r.image)), std::move(r.measurement));
    view.SetFilePath(url, title);
    AddRecent(url);
}

} // namespace

ViewFileState::ViewFileState() = default;
ViewFileState::~ViewFileState() = default;

FileCommandDialogs& TheFileCommandDialogs() {
    static FileCommandDialogs dialogs = RealDialogs();
    return dialogs;
}

ViewFileState& FileStateOf(CScopeView& view) {
    auto& table = StateTable();
    auto it = table.find(&view);
    if (it == table.end()) {
        it = table.emplace(&view, std::make_unique<ViewFileState>()).first;
        QObject::connect(&view, &QObject::destroyed, [key = &view] { StateTable().erase(key); });
    }
    return *it->second;
}

void OpenFileIntoFrame(CScopeFrame& frame, const QString& path) {
    const bool astronomy = Astronomy();
    if (!frame.View()) {
        frame.close();
        return;
    }
    CScopeView& view = *frame.View();
    if (IsUrl(path)) {
        OpenUrlIntoFrame(frame, path);
        return;
    }
    const std::filesystem::path file(path.toStdU16String());
    const OpenReader reader = ChooseOpenReader(path, astronomy);
    if (reader == OpenReader::Ser && frame.Kind() == FrameKind::Ser) {
        if (!OpenSerIntoView(frame, path))
            frame.close();
        return;
    }
    PackedDib image;
    std::vector<std::uint8_t> measurement;
    QString error;
    ViewFileState& state = FileStateOf(view);
    switch (reader) {
    case OpenReader::Ser:
        image = ReadSerFirstFrame(file);
        break;
    case OpenReader::Fits:
        image = ReadFitsFile(file);
        break;
    case OpenReader::Tft: {
        TftLoadResult r = LoadTftFile(file, astronomy);
        image = std::move(r.image);
        measurement = std::move(r.measurements);
        error = QString::fromStdString(r.message);
        state.tftCompress = r.variant;
        break;
    }
    case OpenReader::Library:
        break;
    }
    if (!image) {
        ImageFileInfo info{};
        LibraryOpenResult r = OpenWithLibrary(path, nullptr, info, astronomy);
        image = std::move(r.image);
        measurement = std::move(r.measurement);
        if (error.isEmpty())
            error = r.errorText;
        info.MeasurementData = nullptr;
        info.MeasurementDataLength = 0;
        state.record = info;
    }
    if (!image) {
        Warn(QStringLiteral("%1\n%2").arg(error.isEmpty() ? lngx_string("ids_erropenfile") : error, path));
        frame.close();
        return;
    }
    view.AttachImage(std::make_unique<PackedDib>(std::move(image)), std::move(measurement));
    ExchangeCalibration(view, state.record);
    view.SetFilePath(path);
    view.MarkOpenedFromFile();
    ActivateLayerSet(&view);
    AddRecent(path);
}

bool SaveImageAs(CScopeView& view) {
    if (!view.HasImageData())
        return true;
    const FileCommandDialogs& dialogs = TheFileCommandDialogs();
    ViewFileState& state = FileStateOf(view);
    const QString proposed = view.FilePath().isEmpty() || view.IsUrlPath() ? view.Title() : view.FilePath();
    QString chosen;
    const SaveResult result = RunSaveAsLoop(
        state.record, view.GetMeasurementDataSize(), proposed,
        [&](QString* path, ImageFileInfo* record) {
            return dialogs.chooseSaveAs && dialogs.chooseSaveAs(DialogParent(), *view.Image(), path, record);
        },
        [&](const QString& path, ImageFileInfo& record) { return WriteViewImage(view, path, record); },
        &chosen);
    if (!(result & (kSavedImage | kSavedMeasurements)))
        return false;
    ApplyMeasurementsSaved(view, result);
    // A SER window stays bound to its video file; image windows now show the saved file.
    if (IsImageWindowKind(view.Kind())) {
        ImageFileInfo written = state.record;
        written.MeasurementData = nullptr;
        written.MeasurementDataLength = 0;
        state.record = written;
        view.SetFilePath(chosen);
    }
    AddRecent(chosen);
    return true;
}

bool SaveInPlace(CScopeView& view) {
    const QuickSaveView described = DescribeView(view);
    switch (ChooseSaveInPlaceAction(described, Astronomy())) {
    case SaveInPlaceAction::NothingToDo:
        return true;
    case SaveInPlaceAction::SaveAs:
        return SaveImageAs(view);
    case SaveInPlaceAction::Write:
        break;
    }
    ViewFileState& state = FileStateOf(view);
    ImageFileInfo record = SaveInPlaceRecord(state.record, state.tftCompress);
    const SaveResult result = WriteViewImage(view, view.FilePath(), record);
    if (!(result & (kSavedImage | kSavedMeasurements)))
        return false;
    ApplyMeasurementsSaved(view, result);
    if (IsImageWindowKind(view.Kind()))
        view.SetFilePath(view.FilePath()); // clears the modified sign
    return true;
}

bool QuickSave(CScopeView& view) {
    const bool astro = Astronomy();
    const QuickSaveView described = DescribeView(view);
    if (!CanQuickSave(described, astro))
        return false;
    const bool needsStill = view.Frame() && IsLiveKind(view.Kind()) && NeedsCameraStill(*view.Frame());
    switch (ChooseQuickSaveAction(described, astro, needsStill)) {
    case QuickSaveAction::SaveInPlace:
        return SaveInPlace(view);
    case QuickSaveAction::RequestStill:
        RequestStillImage(*view.Frame(), SnapTarget::QuickSave);
        return true;
    case QuickSaveAction::SaveLiveFrame:
        return QuickSaveLiveView(view, nullptr, false);
    case QuickSaveAction::SaveNewImage:
    case QuickSaveAction::SaveCopy:
        break;
    default:
        return false;
    }
    PackedDib image = view.Image()->Clone();
    FrameMetadata metadata{};
    return QuickSaveImageOfView(view, &image, view.Calibration(), &metadata, view.Captured(), nullptr, false,
                                nullptr);
}

void StepSerFrame(CScopeView& view, int move) {
    SerFile* ser = FileStateOf(view).ser.get();
    if (!ser)
        return;
    // A frame that cannot be read leaves the shown one; the counter still follows the index.
    if (PackedDib frame = ser->ReadFrame(move))
        view.SetImage(std::make_unique<PackedDib>(std::move(frame)));
    ShowSerPosition(view);
}

bool DeleteSerFrame(CScopeView& view) {
    SerFile* ser = FileStateOf(view).ser.get();
    if (!ser || !SerCanDeleteFrame(*ser))
        return false;
    const auto& ask = TheFileCommandDialogs().ask;
    if (ask && ask(lngx_string("ids_pddeletesure"), false) != 1)
        return false;
    if (!ser->DeleteCurrentFrame()) {
        Warn(QStringLiteral("%1\n%2").arg(lngx_string("ids_savefilefail2"), view.FilePath()));
        return false;
    }
    if (CScopeFrame* frame = view.Frame()) {
        const QSignalBlocker quiet(frame->PlaybackSlider());
        frame->ShowPlaybackSlider(int(ser->FrameCount()));
    }
    StepSerFrame(view, 1);
    return true;
}

bool RunFileCommand(CMainFrame& main, unsigned id, const std::function<void(const QString&)>& openPath) {
    if (id == kOpenCommand) {
        const auto& choose = TheFileCommandDialogs().chooseOpenFiles;
        for (const QString& path : choose ? choose(&main, Astronomy()) : QStringList())
            if (!path.isEmpty() && openPath)
                openPath(path);
        return true;
    }
    CScopeView* view = ActiveView(main);
    const bool ser = view && view->Kind() == FrameKind::Ser;
    switch (id) {
    case kSaveCommand:
        // The main window keeps every command enabled, so Save checks its own enable rule here.
        if (view && !IsLiveKind(view->Kind()) && CanSaveCommand(DescribeView(*view), Astronomy()))
            SaveInPlace(*view);
        return true;
    case kSaveAsCommand:
        if (view && IsLiveKind(view->Kind()))
            SaveAsFromLiveView(*view);
        else if (view)
            SaveImageAs(*view);
        return true;
    case kQuickSaveCommand:
        if (view)
            QuickSave(*view);
        return true;
    case kNextFrameCommand:
        if (ser && FileStateOf(*view).ser && SerCanStepNext(*FileStateOf(*view).ser))
            StepSerFrame(*view, 1);
        return true;
    case kPreviousFrameCommand:
        if (ser && FileStateOf(*view).ser && SerCanStepPrevious(*FileStateOf(*view).ser))
            StepSerFrame(*view, SerFile::kPrevious);
        return true;
    case kDeleteCommand:
        if (!ser)
            return false; // Delete means other things elsewhere
        DeleteSerFrame(*view);
        return true;
    default:
        return false;
    }
}

void InstallFileCommands() {
    CScopeFrame::SetOpenPathHandler(&OpenFileIntoFrame);
    CScopeView::SaveRoads roads;
    roads.canQuickSave = [](CScopeView& view) { return CanQuickSave(DescribeView(view), Astronomy()); };
    roads.quickSave = [](CScopeView& view) { return QuickSave(view); };
    roads.quickSaveImage = &QuickSaveImageOfView;
    roads.quickSaveLiveFrame = &QuickSaveLiveView;
    roads.saveLiveFrameAs = &SaveLiveViewFrameAs;
    roads.saveImageAs = &SaveFrameImageAs;
    CScopeView::SetSaveRoads(std::move(roads));
    InstallLiveFrameSavers();
    CScopeView::SetSaveModifiedPrompt([](CScopeView& view) {
        const bool astro = Astronomy();
        ExitSaveView exit;
        exit.kind = view.Kind();
        exit.imageModified = view.Flags() & ViewFlags::ImageModified;
        exit.measurementsModified = view.Flags() & ViewFlags::MeasurementsModified;
        exit.openedFromFile = view.Flags() & ViewFlags::FromFile;
        exit.layerCount = int(view.Layers().layers().size());
        if (!NeedsSavingAtExit(exit, astro))
            return true;
        switch (CurrentPromptSaveAnswer()) {
        case PromptSaveAnswer::Yes:
        case PromptSaveAnswer::YesToAll:
            return SaveInPlace(view);
        case PromptSaveAnswer::No:
        case PromptSaveAnswer::NoToAll:
            return true;
        case PromptSaveAnswer::Cancel:
            return false;
        default:
            break;
        }
        const auto& ask = TheFileCommandDialogs().ask;
        const int answer = ask ? ask(lngx_string(ExitQuestionKey(exit, astro)), true) : 3;
        if (answer == 1)
            return SaveInPlace(view);
        return answer == 2;
    });
}
