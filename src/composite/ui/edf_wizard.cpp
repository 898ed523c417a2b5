/*
 * Builds the pages of the focus-stacking wizard, which together fill the one choice held by the
 * sheet. Each page keeps a reference to the sheet, loads its controls in initializePage and writes
 * them back when it is left. The method page decides the path: the single-pass method goes to a
 * last page of its own, while depth stacking and the pyramid methods go through their option page
 * to the alignment page. The method has to be stored before an option page opens, because the
 * pyramid page loads and stores its gains per method.
 */
#include "composite/ui/edf_wizard.h"

#include "composite/ui/image_choice_lists.h"
#include "composite/ui/value_slider.h"
#include "image/packed_dib.h"
#include "sdk/lngx/lngx.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>
#include <QWizardPage>

namespace {

// The label is made without a parent; adding it to a page's layout hands it to that page.
QLabel* Description(const char* key, const char* id) {
    auto* label = new QLabel(lngx_string(key));
    label->setWordWrap(true);
    label->setObjectName(QString::fromLatin1(id));
    return label;
}

// Open images on the left, chosen ones on the right; all of one size.
class EdfSelectPage final : public QWizardPage {
public:
    explicit EdfSelectPage(CEdfPropertySheet& sheet) : sheet_(sheet) {
        setTitle(lngx_string("ids_edfself"));
        lists_ = new ImageChoiceLists({"1244", "1239", "1249", "1253", "1256", "1259"},
                                      lngx_string("ids_edfopen"), lngx_string("ids_edfselected"));
        // The lists caption their size-mismatch box with their own window title, so it is set
        // although they are embedded in the page.
        lists_->setWindowTitle(lngx_string("ids_edf"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(lists_);
        connect(lists_, &ImageChoiceLists::choiceChanged, this, [this] {
            // isComplete reads the sheet's copy, so the copy has to be brought up to date before
            // completeChanged makes the wizard ask again.
            sheet_.Chosen() = lists_->Chosen();
            emit completeChanged();
        });
    }

    // Offer empties the choice and signals the change, so entering the page clears the sheet's
    // chosen images as well.
    void initializePage() override { lists_->Offer(sheet_.Offered()); }
    bool isComplete() const override { return sheet_.Chosen().size() >= 2; }

private:
    CEdfPropertySheet& sheet_;
    ImageChoiceLists* lists_;
};

// Chooses the stacking method and, with it, the branch the wizard takes next.
class EdfMethodPage final : public QWizardPage {
public:
    explicit EdfMethodPage(CEdfPropertySheet& sheet) : sheet_(sheet) {
        setTitle(lngx_string("ids_edfmethod"));
        combo_ = new QComboBox;
        combo_->setObjectName("1143");
        // The combo index is cast straight to EdfMethod and back, so the entries must stay in the
        // order of the enum's values.
        for (const char* key : {"ids_edfc", "ids_edfw", "ids_edff", "ids_edfdepth"})
            combo_->addItem(lngx_string(key));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(Description("ids_edfmdesc", "1141"));
        layout->addWidget(combo_);
        layout->addStretch();
    }
    void initializePage() override { combo_->setCurrentIndex(int(sheet_.Choice().method)); }
    bool validatePage() override {
        Store();
        return true;
    }
    // Runs on Back. Storing here lets initializePage show the same method when the user comes
    // forward again.
    void cleanupPage() override { Store(); }
    // Reads the combo and not the stored choice, because the wizard can ask for the next page
    // before validatePage has stored anything.
    int nextId() const override {
        switch (combo_->currentIndex()) {
        case SinglePass:
            return CEdfPropertySheet::FocusMeasurePage;
        case DepthStack:
            return CEdfPropertySheet::DepthPage;
        default:
            return CEdfPropertySheet::PyramidPage;
        }
    }

private:
    void Store() {
        // An empty selection gives index -1, which becomes method 0.
        sheet_.Choice().method = EdfMethod(std::max(0, combo_->currentIndex()));
        edf_store_method(sheet_.Choice().method);
    }
    CEdfPropertySheet& sheet_;
    QComboBox* combo_;
};

// Edits the three gains of a pyramid method. It has no nextId of its own: QWizard's default takes
// the next higher id, and that is AlignPage, so the order of PageId matters here.
class EdfPyramidPage final : public QWizardPage {
public:
    explicit EdfPyramidPage(CEdfPropertySheet& sheet) : sheet_(sheet) {
        setTitle(lngx_string("ids_options"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(Description("ids_edfpdesc", "1145"));
        auto* grid = new QGridLayout;
        detail_ = MakeValueSlider(*grid, 0, "ids_edfdetail", "1421", "1141", 10, 240);
        brightness_ = MakeValueSlider(*grid, 1, "ids_edfbrightness", "1423", "1177", 10, 240);
        background_ = MakeValueSlider(*grid, 2, "ids_edfbackground", "1425", "1182", 10, 240);
        layout->addLayout(grid);
        auto* defaults = new QPushButton(lngx_string("ids_edfdefaults"));
        defaults->setObjectName("1092");
        layout->addWidget(defaults, 0, Qt::AlignLeft);
        layout->addStretch();
        // Only moves the sliders. The defaults are stored when the page is left, as any other
        // values are.
        connect(defaults, &QPushButton::clicked, this,
                [this] { Show(edf_default_pyramid_gains(sheet_.Choice().method)); });
    }
    void initializePage() override {
        // Coming back with the same method keeps the sliders as they are; a different method loads
        // its own gains. Going from method 1 to 2 and back to 1 therefore loads three times.
        if (loadedFor_ == int(sheet_.Choice().method))
            return;
        loadedFor_ = int(sheet_.Choice().method);
        Show(edf_load_pyramid_gains(sheet_.Choice().method));
    }
    bool validatePage() override {
        Store();
        return true;
    }
    // Back leaves this page before the method can be changed, so the gains are stored under the
    // method they were shown for.
    void cleanupPage() override { Store(); }

private:
    void Show(const EdfPyramidGains& gains) {
        brightness_.slider->setValue(gains.brightness);
        detail_.slider->setValue(gains.detail);
        background_.slider->setValue(gains.background);
        // A slider set to the value it already has emits no valueChanged, so the labels are
        // written here. They read the slider back and so show the value it really holds.
        for (ValueSlider* s : {&detail_, &brightness_, &background_})
            s->value->setText(QString::number(s->slider->value()));
    }
    void Store() {
        // Filled by position: brightness, detail, background. The rows on the page have detail
        // first, so the two orders must not be mixed up.
        const EdfPyramidGains gains{brightness_.slider->value(), detail_.slider->value(),
                                    background_.slider->value()};
        EdfParams& params = sheet_.Choice().params;
        params.p[0] = gains.brightness;
        params.p[1] = gains.detail;
        params.p[2] = gains.background;
        edf_store_pyramid_gains(sheet_.Choice().method, gains);
    }
    CEdfPropertySheet& sheet_;
    ValueSlider detail_{};
    ValueSlider brightness_{};
    ValueSlider background_{};
    // Method whose gains the sliders show; -1, which the method page never stores, makes the first
    // visit load.
    int loadedFor_ = -1;
};

// Depth-map stacking's options; they go on to the alignment page as the pyramid's do.
class EdfDepthPage final : public QWizardPage {
public:
    explicit EdfDepthPage(CEdfPropertySheet& sheet) : sheet_(sheet) {
        setTitle(lngx_string("ids_options"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(Description("ids_edfddesc", "1147"));
        auto* grid = new QGridLayout;
        votes_ = MakeValueSlider(*grid, 0, "ids_edfdepthmap", "1421", "1141", 1, 5);
        islands_ = MakeValueSlider(*grid, 1, "ids_edfislands", "1423", "1177", 1, 9);
        lowpass_ = MakeValueSlider(*grid, 2, "ids_edflowpass", "1425", "1182", 100, 400);
        highpass_ = MakeValueSlider(*grid, 3, "ids_edfhighpass", "1426", "1145", 600, 900);
        contrast_ = MakeValueSlider(*grid, 4, "ids_edfcontrast", "1428", "1186", 1, 9);
        layout->addLayout(grid);
        auto* defaults = new QPushButton(lngx_string("ids_edfdefaults"));
        defaults->setObjectName("1092");
        layout->addWidget(defaults, 0, Qt::AlignLeft);
        layout->addStretch();
        // Only the sliders change here; Store writes the defaults when the page is left.
        connect(defaults, &QPushButton::clicked, this, [this] { Show(EdfDepthSettings{}); });
    }
    void initializePage() override {
        // Loaded once per wizard, as these settings do not depend on the method. Later visits keep
        // the sliders as the user left them.
        if (!loaded_)
            Show(edf_load_depth_settings());
        loaded_ = true;
    }
    bool validatePage() override {
        Store();
        return true;
    }
    void cleanupPage() override { Store(); }
    // DepthPage has the highest id, so QWizard's default would find no page after it and end the
    // wizard without the alignment step.
    int nextId() const override { return CEdfPropertySheet::AlignPage; }

private:
    void Show(const EdfDepthSettings& s) {
        votes_.slider->setValue(s.voteLevels);
        islands_.slider->setValue(s.islands);
        lowpass_.slider->setValue(s.lowpass);
        highpass_.slider->setValue(s.highpass);
        contrast_.slider->setValue(s.contrast);
        for (ValueSlider* v : {&votes_, &islands_, &lowpass_, &highpass_, &contrast_})
            v->value->setText(QString::number(v->slider->value()));
    }
    void Store() {
        // Filled by position, so the values must follow the order in which EdfDepthSettings
        // declares its members.
        const EdfDepthSettings s{votes_.slider->value(), islands_.slider->value(), lowpass_.slider->value(),
                                 highpass_.slider->value(), contrast_.slider->value()};
        edf_put_depth_settings(s, &sheet_.Choice().params);
        edf_store_depth_settings(s);
    }
    CEdfPropertySheet& sheet_;
    ValueSlider votes_{};
    ValueSlider islands_{};
    ValueSlider lowpass_{};
    ValueSlider highpass_{};
    ValueSlider contrast_{};
    bool loaded_ = false;
};

// Sets the frame alignment and, for the rotating mode, the largest angle; the last page for the
// pyramid and depth methods.
class EdfAlignPage final : public QWizardPage {
public:
    explicit EdfAlignPage(CEdfPropertySheet& sheet) : sheet_(sheet) {
        setTitle(lngx_string("ids_edfaa"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(Description("ids_edfadesc", "1145"));
        auto* group = new QButtonGroup(this);
        const std::pair<const char*, const char*> radios[] = {
            {"1197", "ids_edfalignnone"}, {"1207", "ids_edfalignshift"}, {"1206", "ids_edfalignrotate"}};
        // The button's id in the group is the EdfAlignMode value, so the order of the radios must
        // match the enum.
        for (int mode = 0; mode < 3; ++mode) {
            auto* radio = new QRadioButton(lngx_string(radios[mode].second));
            radio->setObjectName(QString::fromLatin1(radios[mode].first));
            group->addButton(radio, mode);
            layout->addWidget(radio);
        }
        auto* grid = new QGridLayout;
        angle_ = MakeValueSlider(*grid, 0, "ids_edfmaxangle", "1421", "1141", kEdfAngleSliderLow,
                                 kEdfAngleSliderHigh);
        caption_ = angle_.caption;
        caption_->setObjectName("1177");
        layout->addLayout(grid);
        layout->addStretch();
        group_ = group;
        // idClicked comes from clicks and not from setChecked, which is why initializePage calls
        // EnableAngle itself.
        connect(group, &QButtonGroup::idClicked, this, [this](int mode) {
            sheet_.Choice().align = EdfAlignMode(mode);
            EnableAngle();
        });
        connect(angle_.slider, &QSlider::valueChanged, this, [this](int p) { ShowAngle(p); });
    }
    void initializePage() override {
        // The stored mode must be one of the ids 0 to 2, as button() returns null for an id the
        // group does not have.
        group_->button(int(sheet_.Choice().align))->setChecked(true);
        // p[5] holds the angle in tenths of a degree while the slider works in positions, so the
        // value is converted on the way in and out.
        angle_.slider->setValue(edf_position_from_angle_tenths(sheet_.Choice().params.p[5]));
        // Called directly because the slider emits nothing when its position stays the same, and
        // the label would then keep its old text.
        ShowAngle(angle_.slider->value());
        EnableAngle();
    }
    bool validatePage() override {
        // checkedId is -1 when no radio is checked; that becomes mode 0.
        const int mode = std::max(0, group_->checkedId());
        sheet_.Choice().align = EdfAlignMode(mode);
        const int position = angle_.slider->value();
        // Other modes leave p[5] as it was, but the slider position is stored below in every mode.
        if (mode == EdfAlignShiftScaleRotate)
            sheet_.Choice().params.p[5] = edf_angle_tenths_from_stored(position);
        edf_store_align(sheet_.Choice().align, position);
        return true;
    }
    // Ends the wizard here. The default would go on to FocusMeasurePage, which has the next id but
    // belongs to the single-pass branch.
    int nextId() const override { return -1; }

private:
    void ShowAngle(int position) {
        // The label shows one decimal: 125 tenths read as 12.5 followed by the degree sign text.
        const int tenths = edf_angle_tenths_from_position(position);
        angle_.value->setText(
            QStringLiteral("%1%2").arg(tenths / 10.0, 0, 'f', 1).arg(lngx_string("ids_anglesym1")));
    }
    void EnableAngle() {
        const bool rotate = group_->checkedId() == EdfAlignShiftScaleRotate;
        for (QWidget* w : {static_cast<QWidget*>(angle_.slider), static_cast<QWidget*>(angle_.value),
                           static_cast<QWidget*>(caption_)})
            w->setEnabled(rotate);
    }
    CEdfPropertySheet& sheet_;
    QButtonGroup* group_ = nullptr;
    ValueSlider angle_{};
    QLabel* caption_ = nullptr;
};

// The single option of the single-pass method, kept in p[0] as 0 or 1.
class EdfFocusMeasurePage final : public QWizardPage {
public:
    explicit EdfFocusMeasurePage(CEdfPropertySheet& sheet) : sheet_(sheet) {
        setTitle(lngx_string("ids_edffm"));
        check_ = new QCheckBox(lngx_string("ids_edfautoref"));
        check_->setObjectName("1059");
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(check_);
        layout->addStretch();
    }
    void initializePage() override { check_->setChecked(sheet_.Choice().params.p[0] != 0); }
    bool validatePage() override {
        sheet_.Choice().params.p[0] = check_->isChecked() ? 1 : 0;
        edf_store_auto_reference(check_->isChecked());
        return true;
    }
    // Ends the wizard; by id order DepthPage would follow.
    int nextId() const override { return -1; }

private:
    CEdfPropertySheet& sheet_;
    QCheckBox* check_;
};

} // namespace

// The choice is loaded before the pages are made. Their constructors only keep the reference to
// the sheet, and the stored values reach the controls when a page is entered.
CEdfPropertySheet::CEdfPropertySheet(CompositeSourceKind source, std::vector<ImageChoiceEntry> offered,
                                     QWidget* parent)
    : QWizard(parent), choice_(edf_load_wizard_choice()), offered_(std::move(offered)) {
    setObjectName("CEdfPropertySheet");
    setWindowTitle(lngx_string("ids_edf"));
    setWizardStyle(QWizard::ClassicStyle);
    setOption(QWizard::NoBackButtonOnStartPage);
    // For other sources the select page does not exist, the wizard starts at the method and
    // Chosen() stays empty.
    if (source == CompositeSourceKind::OpenWindows)
        setPage(SelectPage, new EdfSelectPage(*this));
    setPage(MethodPage, new EdfMethodPage(*this));
    setPage(PyramidPage, new EdfPyramidPage(*this));
    setPage(AlignPage, new EdfAlignPage(*this));
    setPage(FocusMeasurePage, new EdfFocusMeasurePage(*this));
    setPage(DepthPage, new EdfDepthPage(*this));
    setStartId(source == CompositeSourceKind::OpenWindows ? SelectPage : MethodPage);
}
