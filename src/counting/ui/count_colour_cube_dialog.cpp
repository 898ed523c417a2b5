/*
 * Lets the user pick colours in an image window to build up a colour-cube segmentation, with a
 * live preview drawn over the picture. The overlay reports clicks and pointer moves in image
 * points; a click updates the segmentation context and redraws the preview, a move only changes
 * the RGB read-out. The context, drawing and options gather in one choice, handed to the callback
 * on OK, or null on cancel. The dialog schedules its own deletion once it is accepted or closed.
 */
#include "counting/ui/count_colour_cube_dialog.h"

#include "controls/ui/color_button.h"
#include "counting/ui/count_options_dialog.h"
#include "counting/ui/count_preview_overlay.h"
#include "document/image_window.h"
#include "image/dib_convert.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/lngx/lngx.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QColor kPreviewGreen(0, 255, 0);

const settings::IntKey* const kToleranceKeys[3] = {&settings::kCountCubeToleranceRed,
                                                   &settings::kCountCubeToleranceGreen,
                                                   &settings::kCountCubeToleranceBlue};

} // namespace

CCountColorCubeDlg::CCountColorCubeDlg(ImageWindow& view, CountDrawing drawing, CountFilterOptions options,
                                       double pixelsPerMetre, const SegmContext* context,
                                       std::shared_ptr<ViewOverlay> previous,
                                       std::function<void(CountCubeChoice*)> done, QWidget* parent)
    : QDialog(parent), view_(&view),
      pixelsPerMetre_(pixelsPerMetre), choice_{drawing, std::move(options), nullptr}, done_(std::move(done)),
      overlay_(std::make_shared<CountPreviewOverlay>()), replaced_(std::move(previous)),
      neighbourhood_(new QComboBox(this)), add_(new QToolButton(this)), remove_(new QToolButton(this)),
      colour_(new CColorButton(kPreviewGreen, 5, this)), readOut_(new QLabel(this)),
      ok_(new QPushButton(lngx_string("ids_ok"), this)) {
    setObjectName(QStringLiteral("1302"));
    setWindowTitle(lngx_string("IDD_COUNT_COLORCUBE"));
    const Profile& profile = AppProfile();
    neighbourhood_->setObjectName(QStringLiteral("1143"));
    // The item index is what gets stored and passed to pxwk_segm_pos, so the order of these
    // entries matters.
    neighbourhood_->addItems({QStringLiteral("1*1"), QStringLiteral("3*3"), QStringLiteral("5*5")});
    neighbourhood_->setCurrentIndex(settings::Get(profile, settings::kCountCubeNeighbourhood));
    // Connected after the stored index is set, so loading it does not write it back. This setting
    // is saved at once, even if the dialog is later cancelled; tolerances and colour wait for OK.
    connect(neighbourhood_, &QComboBox::currentIndexChanged, this,
            [](int index) { settings::Put(AppProfile(), settings::kCountCubeNeighbourhood, index); });
    auto* toleranceBox = new QGroupBox(lngx_string("ids_counttolerance"), this);
    auto* toleranceForm = new QFormLayout(toleranceBox);
    static constexpr const char* kLabels[3] = {"R:", "G:", "B:"};
    static constexpr const char* kIds[3] = {"1039", "1041", "1050"};
    for (int k = 0; k < 3; ++k) {
        tolerance_[k] = new QSpinBox(toleranceBox);
        tolerance_[k]->setObjectName(QString::fromLatin1(kIds[k]));
        tolerance_[k]->setRange(0, 255);
        tolerance_[k]->setValue(settings::Get(profile, *kToleranceKeys[k]));
        toleranceForm->addRow(QString::fromLatin1(kLabels[k]), tolerance_[k]);
    }
    add_->setObjectName(QStringLiteral("1092"));
    add_->setText(lngx_string("ids_countpickadd"));
    remove_->setObjectName(QStringLiteral("1101"));
    remove_->setText(lngx_string("ids_countpickremove"));
    for (QToolButton* b : {add_, remove_}) {
        b->setCheckable(true);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    // A button group is exclusive by default, so one of the two modes is on at a time and Pick
    // needs to test only add_.
    auto* pickGroup = new QButtonGroup(this);
    pickGroup->addButton(add_);
    pickGroup->addButton(remove_);
    add_->setChecked(true);
    colour_->setObjectName(QStringLiteral("1095"));
    // QRgb keeps red in its high byte, so a stored 255, meaning red, first reads as blue 255; the
    // exchange below puts it right.
    const QColor stored = QColor::fromRgb(QRgb(settings::Get(profile, settings::kCountCubePreviewColour)));
    // Stored as 0x00BBGGRR.
    colour_->SetColor(QColor(stored.blue(), stored.green(), stored.red()));
    // Operation 2 with zero values is used for redrawing without a pick, here and when opening
    // with an existing context.
    connect(colour_, &CColorButton::colorChosen, this, [this] {
        const int none[3] = {};
        draw(2, none);
    });
    readOut_->setObjectName(QStringLiteral("1449"));
    readOut_->setText(QStringLiteral("RGB: "));
    auto* optionsButton = new QPushButton(lngx_string("ids_countoptions"), this);
    optionsButton->setObjectName(QStringLiteral("1103"));
    connect(optionsButton, &QPushButton::clicked, this, &CCountColorCubeDlg::editOptions);
    // Stays disabled until a pick yields values or the options dialog is confirmed.
    ok_->setEnabled(false);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    buttons->addButton(ok_, QDialogButtonBox::AcceptRole);
    buttons->addButton(optionsButton, QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // Cancel goes through close so that closeEvent runs, which reports null and schedules the
    // deletion.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);

    auto* pickRow = new QHBoxLayout;
    pickRow->addWidget(add_);
    pickRow->addWidget(remove_);
    pickRow->addStretch();
    auto* form = new QFormLayout;
    form->addRow(lngx_string("ids_countneighbourhood"), neighbourhood_);
    form->addRow(lngx_string("ids_countpick"), pickRow);
    form->addRow(lngx_string("ids_countpreview"), colour_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(toleranceBox);
    layout->addWidget(readOut_);
    layout->addWidget(buttons);

    // Picks work on a clone of a context passed in, otherwise on a new one made from the
    // document's image. With neither, the context stays null: picks do nothing and even OK reports
    // null.
    if (context)
        choice_.context = pxwk_segm_clone(*context);
    else if (const PackedDib* image = view.Document().Image())
        choice_.context = pxwk_segm_init(*image, SegmMethod::ColorCube);
    // The callbacks hold a plain pointer to this dialog, so they must not run after it is gone.
    overlay_->SetPicker([this](QPoint image) { Pick(image); },
                        [this](std::optional<QPoint> p) { showPicked(p); });
    view.SetOverlay(ViewOverlay::CountingMarks, overlay_);
    connect(&view, &QObject::destroyed, this, &QDialog::close);
    if (context) {
        const int none[3] = {};
        draw(2, none);
    }
}

CCountColorCubeDlg::~CCountColorCubeDlg() {
    finish(false);
}

// Packs red into the low byte, the reverse of the swap done on loading: (255, 128, 0) gives 255 +
// 128 x 256 = 33023. An invalid button colour falls back to green.
std::uint32_t CCountColorCubeDlg::previewColorref() const {
    const QColor c = colour_->GetColor().isValid() ? colour_->GetColor() : kPreviewGreen;
    return std::uint32_t(c.red()) | std::uint32_t(c.green()) << 8 | std::uint32_t(c.blue()) << 16;
}

// Applies one operation to the context and shows the result. Tolerances are read from the spin
// boxes at this moment, so changing one has no effect until the next draw.
void CCountColorCubeDlg::draw(int operation, const int (&rgb)[3]) {
    if (!choice_.context || !view_)
        return;
    SegmParams p;
    p.cubeOperation = operation;
    for (int k = 0; k < 3; ++k) {
        p.value[k] = rgb[k];
        p.range[k] = tolerance_[k]->value();
    }
    SetSegmColour(p.previewColour, previewColorref());
    const PackedDib* image = view_->Document().Image();
    PackedDib shown = PackedDib::Create(image ? image->width() : 0, image ? image->height() : 0, 24);
    pxwk_segm_cube(*choice_.context, p, shown);
    // An empty result becomes a null QImage, as when the document has no image and the target is 0
    // x 0.
    overlay_->SetPreview(shown.empty() ? QImage() : PackedDibToQImage(shown));
    overlay_->Changed();
}

void CCountColorCubeDlg::Pick(QPoint image) {
    if (!choice_.context || !view_)
        return;
    const int height = view_->PictureSize().height();
    int values[3];
    // Image points count rows from the top, the context from the bottom: with height 100, y = 0
    // becomes row 99. A failed lookup leaves the context, preview and OK button as they were.
    if (!pxwk_segm_pos(*choice_.context, image.x(), height - 1 - image.y(), neighbourhood_->currentIndex(),
                       values))
        return;
    draw(add_->isChecked() ? 1 : -1, values);
    ok_->setEnabled(true);
}

void CCountColorCubeDlg::showPicked(std::optional<QPoint> image) {
    int values[3];
    // The order of these tests matters: the point, context and view are checked before they are
    // dereferenced, and values is read only after a successful lookup.
    if (!image || !choice_.context || !view_ ||
        !pxwk_segm_pos(*choice_.context, image->x(), view_->PictureSize().height() - 1 - image->y(),
                       neighbourhood_->currentIndex(), values)) {
        readOut_->setText(QStringLiteral("RGB: "));
        return;
    }
    readOut_->setText(QString::asprintf("RGB: %d, %d, %d", values[0], values[1], values[2]));
}

void CCountColorCubeDlg::SetAdding(bool add) {
    (add ? add_ : remove_)->setChecked(true);
}

// The spin boxes clamp to 0 to 255, so 300 becomes 255.
void CCountColorCubeDlg::SetTolerance(int red, int green, int blue) {
    tolerance_[0]->setValue(red);
    tolerance_[1]->setValue(green);
    tolerance_[2]->setValue(blue);
}

void CCountColorCubeDlg::editOptions() {
    if (!AskCountOptions(pixelsPerMetre_, choice_.drawing, choice_.options, runOptions_, this))
        return;
    ok_->setEnabled(true);
}

// Saves the tolerances and colour, then reports the choice before deletion is scheduled, because
// the destructor itself calls finish(false).
void CCountColorCubeDlg::accept() {
    Profile& profile = AppProfile();
    for (int k = 0; k < 3; ++k)
        settings::Put(profile, *kToleranceKeys[k], tolerance_[k]->value());
    settings::Put(profile, settings::kCountCubePreviewColour, int(previewColorref()));
    finish(true);
    QDialog::accept();
    deleteLater();
}

void CCountColorCubeDlg::closeEvent(QCloseEvent* event) {
    finish(false);
    event->accept();
    deleteLater();
}

// Reached from accept, closeEvent and the destructor, so it can run more than once; a false from
// EndCountPreview stops it before the callback.
void CCountColorCubeDlg::finish(bool accepted) {
    if (!EndCountPreview(finished_, view_, replaced_))
        return;
    // The pointer refers to a member of this dialog, so the receiver must take what it needs
    // before the dialog is deleted.
    if (done_)
        done_(accepted && choice_.context ? &choice_ : nullptr);
}
