/*
 * Runs the stitch command: it gathers the source pictures, shows the wizard, runs a StitchJob
 * under a progress dialog and opens the panorama in a new image window. The wizard holds one
 * StitchOptions and one list of chosen images; its pages keep a reference to it and read and write
 * both directly instead of using QWizard fields. An option page fills its controls from the shared
 * options when it is entered and writes them back on Next or Finish. A live stitching run gets the
 * command first, and the wizard appears only if that declines.
 */
#include "composite/ui/stitch_commands.h"
#include "composite/ui/live_composite_commands.h"

#include "composite/stitch_job.h"
#include "composite/ui/composite_sources.h"
#include "composite/ui/value_slider.h"
#include "controls/ui/progress_dlg.h"
#include "document/new_image_window.h"
#include "image/packed_dib.h"
#include "platform/command_ids.h"
#include "platform/module_host.h"
#include "sdk/lngx/lngx.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <QWizardPage>

#include <initializer_list>

namespace {

class StitchImagePage final : public QWizardPage {
public:
    StitchImagePage(CStitchPropertySheet& sheet, std::vector<ImageChoiceEntry> offered) : sheet_(sheet) {
        setTitle(lngx_string("ids_stitch"));
        lists_ = new ImageChoiceLists({"1441", "1440", "1437", "1445", "1438", "1439"},
                                      lngx_string("ids_hdravailable"), lngx_string("ids_hdrselected"),
                                      nullptr, false);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(lists_);
        // Connected before Offer fills the lists, so a change signalled while they fill already
        // reaches the sheet. The sheet's list is updated before completeChanged, because QWizard
        // answers that signal by calling isComplete, which reads the list.
        connect(lists_, &ImageChoiceLists::choiceChanged, this, [this] {
            sheet_.ChosenForPage() = lists_->Chosen();
            emit completeChanged();
        });
        lists_->Offer(std::move(offered));
    }
    // Next stays disabled with no picture or one chosen; stitching needs at least two.
    bool isComplete() const override { return sheet_.Chosen().size() >= 2; }

private:
    CStitchPropertySheet& sheet_;
    ImageChoiceLists* lists_;
};

// Adds a captioned combo box whose entries follow the order of the keys. That order carries
// meaning: Show and Store cast between the index and the enum, so the keys must be listed as the
// enumerators are numbered. The combo has no parent here and gets one when the page takes over the
// form.
QComboBox* Combo(QFormLayout& form, const char* id, const char* captionKey,
                 std::initializer_list<const char*> keys) {
    auto* combo = new QComboBox;
    combo->setObjectName(QString::fromLatin1(id));
    for (const char* key : keys)
        combo->addItem(lngx_string(key));
    form.addRow(lngx_string(captionKey), combo);
    return combo;
}

class StitchOption1Page final : public QWizardPage {
public:
    explicit StitchOption1Page(CStitchPropertySheet& sheet) : sheet_(sheet) {
        setTitle(lngx_string("ids_stitch"));
        auto* form = new QFormLayout;
        // Choosing "ids_vert" gives index 1, which Store turns into StitchDirection(1). Inserting
        // or reordering a key without changing the enum would silently select another option.
        direction_ = Combo(*form, "1143", "ids_stitchdirection", {"ids_horz", "ids_vert", "ids_none"});
        projection_ =
            Combo(*form, "1147", "ids_stitchprojection",
                  {"ids_stitchplane", "ids_stitchcylindrical", "ids_stitchspherical", "ids_stitchfisheye",
                   "ids_stitchstereographic", "ids_stitchmercator", "ids_stitchtransversemercator"});
        seam_ = Combo(*form, "1152", "ids_stitchseamfinder",
                      {"ids_none", "ids_stitchseamfindervoronoi", "ids_stitchseamfindergraphcutcolor",
                       "ids_stitchseamfindergraphcutcolorgrad"});
        exposure_ =
            Combo(*form, "1156", "ids_stitchexposure", {"ids_none", "ids_stitchecgain", "ids_stitchecbg"});
        bundle_ = Combo(*form, "1160", "ids_stitchbundle", {"ids_stitchbaray", "ids_stitchbareproj"});
        auto* defaults = new QPushButton(lngx_string("ids_edfdefaults"));
        defaults->setObjectName("1092");
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(form);
        layout->addWidget(defaults, 0, Qt::AlignLeft);
        layout->addStretch();
        // Resets the controls only; the sheet's options keep their values until Store runs.
        connect(defaults, &QPushButton::clicked, this, [this] { Show(StitchOptions{}); });
    }
    void initializePage() override { Show(sheet_.Options()); }
    bool validatePage() override {
        Store();
        return true;
    }
    // QWizard calls this on Back. Storing here keeps the edits, since initializePage refills the
    // controls from the sheet when the page is entered again with Next.
    void cleanupPage() override { Store(); }

private:
    void Show(const StitchOptions& o) {
        direction_->setCurrentIndex(int(o.direction));
        projection_->setCurrentIndex(int(o.projection));
        seam_->setCurrentIndex(int(o.seamFinder));
        exposure_->setCurrentIndex(int(o.exposure));
        bundle_->setCurrentIndex(int(o.bundleAdjust));
    }
    // Writes just the five fields this page shows and leaves the second page's values in the
    // shared options untouched. StoreStitchOptions is called as the page is left, not once the
    // wizard is accepted, so cancelling on a later page does not undo it.
    void Store() {
        StitchOptions& o = sheet_.Options();
        o.direction = StitchDirection(direction_->currentIndex());
        o.projection = StitchProjection(projection_->currentIndex());
        o.seamFinder = StitchSeamFinder(seam_->currentIndex());
        o.exposure = StitchExposureCompensation(exposure_->currentIndex());
        o.bundleAdjust = StitchBundleAdjust(bundle_->currentIndex());
        StoreStitchOptions(o);
    }
    CStitchPropertySheet& sheet_;
    QComboBox* direction_;
    QComboBox* projection_;
    QComboBox* seam_;
    QComboBox* exposure_;
    QComboBox* bundle_;
};

// The numeric half of the options, edited with sliders. The two confidences start at 1 and the two
// strengths at 0; QSlider clamps what it is given, so a confidence of 0 would be shown, and later
// stored, as 1.
class StitchOption2Page final : public QWizardPage {
public:
    explicit StitchOption2Page(CStitchPropertySheet& sheet) : sheet_(sheet) {
        setTitle(lngx_string("ids_stitch"));
        auto* grid = new QGridLayout;
        match_ = MakeValueSlider(*grid, 0, "ids_stitchmatchconf", "1421", "1141", 1, 100);
        panorama_ = MakeValueSlider(*grid, 1, "ids_stitchpanoconf", "1423", "1177", 1, 100);
        strength_ = MakeValueSlider(*grid, 2, "ids_stitchmatchstrength", "1425", "1182", 0, 100);
        blend_ = MakeValueSlider(*grid, 3, "ids_stitchblendstrength", "1426", "1145", 0, 100);
        auto* defaults = new QPushButton(lngx_string("ids_edfdefaults"));
        defaults->setObjectName("1092");
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(grid);
        layout->addWidget(defaults, 0, Qt::AlignLeft);
        layout->addStretch();
        connect(defaults, &QPushButton::clicked, this, [this] { Show(StitchOptions{}); });
    }
    void initializePage() override { Show(sheet_.Options()); }
    bool validatePage() override {
        StitchOptions& o = sheet_.Options();
        o.matchConfidence = match_.slider->value();
        o.panoramaConfidence = panorama_.slider->value();
        o.matchStrength = strength_.slider->value();
        o.blendStrength = blend_.slider->value();
        StoreStitchOptions(o);
        return true;
    }

private:
    void Show(const StitchOptions& o) {
        const std::pair<ValueSlider*, int> values[] = {{&match_, o.matchConfidence},
                                                       {&panorama_, o.panoramaConfidence},
                                                       {&strength_, o.matchStrength},
                                                       {&blend_, o.blendStrength}};
        for (const auto& [s, v] : values) {
            s->slider->setValue(v);
            // Set by hand because QSlider emits valueChanged only on a real change: a new 0 to 100
            // slider already stands at 0, so showing a strength of 0 would leave its label blank.
            // Reading the slider back gives the clamped number.
            s->value->setText(QString::number(s->slider->value()));
        }
    }
    CStitchPropertySheet& sheet_;
    ValueSlider match_;
    ValueSlider panorama_;
    ValueSlider strength_;
    ValueSlider blend_;
};

// Blocks in the dialog until it closes, then acts on the job's status. Cancelling ends quietly; a
// status other than Done, or an empty panorama even with Done, shows the failure message. The
// inner block destroys the dialog before a message box or image window opens.
void RunStitchJob(const std::shared_ptr<StitchJob>& job, double calibration, QWidget* parent) {
    {
        CProgressDlg dialog(job, parent);
        dialog.setObjectName("CStitchProgressDlg");
        dialog.setWindowTitle(lngx_string("ids_stitch"));
        dialog.exec();
    }
    if (job->Status() == StitchStatus::Cancelled)
        return;
    PackedDib panorama = job->TakeResult();
    if (job->Status() != StitchStatus::Done || panorama.empty()) {
        QMessageBox::critical(parent, lngx_string("ids_stitch"), lngx_string("ids_stitchfail"));
        return;
    }
    NewPictureArgs args;
    args.calibration = calibration;
    OpenImageWindow(panorama, std::move(args));
}

void RunStitchCommand(ModuleHost& host) {
    const CompositeSources sources = CollectCompositeSources(host, &IsStitchEligibleImage);
    if (!CompositeSourcesUsable(sources))
        return;
    QWidget* parent = host.Window().Widget();
    const bool choose = sources.kind == CompositeSourceKind::OpenWindows;
    // An empty list tells the sheet to leave out the image page, so only open windows are offered
    // for choosing; other sources are used as collected.
    CStitchPropertySheet sheet(choose ? sources.images : std::vector<ImageChoiceEntry>{}, parent);
    if (sheet.exec() != QDialog::Accepted)
        return;
    if (sources.kind == CompositeSourceKind::BrowserFiles) {
        std::vector<std::wstring> paths;
        for (const QString& file : sources.files)
            paths.push_back(file.toStdWString());
        // Files come as bare paths with no calibration entry, so 0 is passed.
        RunStitchJob(StitchJob::ForFiles(std::move(paths), sheet.Options()), 0, parent);
        return;
    }
    const std::vector<ImageChoiceEntry>& images = choose ? sheet.Chosen() : sources.images;
    // The image page already demands two pictures, but images that were not chosen there reach
    // this point uncounted.
    if (images.size() < 2)
        return;
    // The panorama takes the calibration of the first image in the list, so the order of the
    // images matters here.
    RunStitchJob(StitchJob::ForImages(ImagesOf(images), sheet.Options()), images.front().calibration, parent);
}

} // namespace

CStitchPropertySheet::CStitchPropertySheet(std::vector<ImageChoiceEntry> offered, QWidget* parent)
    : QWizard(parent), options_(LoadStitchOptions()) {
    setObjectName("CStitchPropertySheet");
    setWindowTitle(lngx_string("ids_stitch"));
    setWizardStyle(QWizard::ClassicStyle);
    setOption(QWizard::NoBackButtonOnStartPage);
    // Worked out before offered is moved into the page, because the start page below depends on it
    // and the moved-from vector could no longer tell.
    const bool choose = !offered.empty();
    if (choose)
        setPage(ImagePage, new StitchImagePage(*this, std::move(offered)));
    auto* first = new StitchOption1Page(*this);
    // Finish is offered on the first option page too: the second keeps its last values.
    first->setFinalPage(true);
    setPage(OptionPage1, first);
    setPage(OptionPage2, new StitchOption2Page(*this));
    setStartId(choose ? ImagePage : OptionPage1);
}

// Both callbacks keep a reference to the host, which must outlive the registered command.
void RegisterStitchCommands(ModuleHost& host) {
    host.AddCommand({cmd::ID_COMPOSITE_STITCH,
                     [&host] {
                         if (!RunLiveCompositeCommand(host, LiveCompositeKind::Stitch))
                             RunStitchCommand(host);
                     },
                     [&host] {
                         // Enabled when either route could act, matching the order the command
                         // tries them in. The sources are collected only if the live command does
                         // not apply.
                         return CommandState{LiveCompositeCommandApplies(host, LiveCompositeKind::Stitch) ||
                                                 CompositeSourcesUsable(
                                                     CollectCompositeSources(host, &IsStitchEligibleImage)),
                                             false,
                                             {}};
                     }});
}
