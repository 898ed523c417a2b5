/*
 * Lets the user set a low and a high level per channel while the view shows which pixels they
 * select. The levels live in choice_: the graph reads them through GetLevels and writes them
 * through SetLevels, and the spin boxes write through typedLevel, which ends in SetLevels too. A
 * change there runs preview, which copies the levels of the current channel back into the spin
 * boxes and has the library mark a copy of the picture for the overlay. OK, the close event and
 * the destructor meet in finish, which ends the preview before handing over the result.
 */
#include "counting/ui/count_histogram_dialog.h"

#include "controls/ui/color_button.h"
#include "counting/ui/count_options_dialog.h"
#include "counting/ui/count_preview_overlay.h"
#include "document/image_window.h"
#include "image/dib_convert.h"
#include "sdk/lngx/lngx.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Both the starting colour of the button and the fallback when the button holds an invalid colour.
const QColor kPreviewGreen(0, 255, 0);

} // namespace

// The library block wants a start and a width, not two ends. With low[2] = 10 and high[2] = 60,
// library channel 0 gets value 10 and range 50. This relies on low not exceeding high.
SegmParams ThresholdParams(const CountThresholdChoice& choice) {
    SegmParams p = BuildSegmParams(choice.drawing, choice.options);
    for (int k = 0; k < 3; ++k) {
        const std::size_t graph = std::size_t(2 - k);
        p.value[k] = choice.levels.low[graph];
        p.range[k] = choice.levels.high[graph] - choice.levels.low[graph];
    }
    return p;
}

CCountHistogramDlg::CCountHistogramDlg(ImageWindow& view, bool rgb, CountThresholdChoice start,
                                       double pixelsPerMetre, std::shared_ptr<ViewOverlay> previous,
                                       std::function<void(const CountThresholdChoice*)> done, QWidget* parent)
    : QDialog(parent), view_(&view), rgb_(rgb), pixelsPerMetre_(pixelsPerMetre), choice_(std::move(start)),
      done_(std::move(done)), overlay_(std::make_shared<CountPreviewOverlay>()),
      replaced_(std::move(previous)), graph_(new CHistogramGraph(*this, this)), channel_(new QComboBox(this)),
      low_(new QSpinBox(this)), high_(new QSpinBox(this)), colour_(new CColorButton(kPreviewGreen, 5, this)) {
    setObjectName(QStringLiteral("488"));
    setWindowTitle(lngx_string("IDD_COUNT_HISTORGRAM"));
    graph_->setObjectName(QStringLiteral("1060"));
    graph_->setMinimumSize(300, 160);
    channel_->setObjectName(QStringLiteral("1106"));
    // The order matters: the position in the list is used directly as the index into the levels
    // and as the graph channel.
    static constexpr const char* kRgbChannels[] = {"ids_blue", "ids_green", "ids_red"};
    static constexpr const char* kHsvChannels[] = {"ids_hue", "ids_sat", "ids_counthisv"};
    // Filling the box makes entry 0 current, but the signal is not connected yet, so the
    // constructor calls selectChannel(0) itself at the end.
    for (const char* key : rgb ? kRgbChannels : kHsvChannels)
        channel_->addItem(lngx_string(key));
    low_->setObjectName(QStringLiteral("1226"));
    high_->setObjectName(QStringLiteral("1214"));
    low_->setRange(0, 255);
    high_->setRange(0, 255);
    colour_->setObjectName(QStringLiteral("1092"));
    auto* options = new QPushButton(lngx_string("ids_countoptions"), this);
    options->setObjectName(QStringLiteral("1103"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->addButton(options, QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // Cancel goes to close rather than reject, so that closeEvent runs and ends the preview.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    connect(options, &QPushButton::clicked, this, &CCountHistogramDlg::editOptions);
    connect(channel_, &QComboBox::currentIndexChanged, this, &CCountHistogramDlg::selectChannel);
    connect(low_, &QSpinBox::valueChanged, this, [this](int v) { typedLevel(false, v); });
    connect(high_, &QSpinBox::valueChanged, this, [this](int v) { typedLevel(true, v); });
    connect(colour_, &CColorButton::colorChosen, this, [this] { preview(); });

    auto* form = new QFormLayout;
    form->addRow(lngx_string("ids_countchannel"), channel_);
    form->addRow(lngx_string("ids_countminimum"), low_);
    form->addRow(lngx_string("ids_countmaximum"), high_);
    form->addRow(lngx_string("ids_countpreview"), colour_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(graph_, 1);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // Without a picture, or when the library gives no context, context_ stays null: the graph gets
    // no histograms and preview only updates the spin boxes.
    if (const PackedDib* image = view.Document().Image())
        context_ = pxwk_segm_init(*image, rgb ? SegmMethod::RgbHistogram : SegmMethod::HsvHistogram);
    if (context_) {
        const SegmHistograms tables = pxwk_segm_histograms(*context_);
        HistogramData data;
        for (int k = 0; k < 3; ++k)
            for (int level = 0; level < 256; ++level)
                data.counts[std::size_t(2 - k)][std::size_t(level)] =
                    tables[std::size_t(k)][std::size_t(level)];
        graph_->SetActive(true);
        graph_->SetHistograms(data);
    }
    view.SetOverlay(ViewOverlay::CountingMarks, overlay_);
    connect(&view, &QObject::destroyed, this, &QDialog::close);
    selectChannel(0);
}

// Shows the picture last given to the overlay again; the thresholds are not evaluated anew.
void CCountHistogramDlg::RedrawPreview() const {
    overlay_->Changed();
}

CCountHistogramDlg::~CCountHistogramDlg() {
    finish(false);
}

bool CCountHistogramDlg::GetLevels(HistogramLevels& levels) {
    levels = choice_.levels;
    return true;
}

bool CCountHistogramDlg::SetLevels(const HistogramLevels& levels) {
    if (levels == choice_.levels)
        return true;
    choice_.levels = levels;
    preview();
    return true;
}

void CCountHistogramDlg::selectChannel(int channel) {
    graph_->SetChannel(HistogramChannel(std::clamp(channel, 0, 2)));
    preview();
    graph_->update();
}

// A typed value may cross the other end. With 40 to 90, typing 120 as the minimum gives 90 to 120
// after the swap, and preview then corrects both spin boxes.
void CCountHistogramDlg::typedLevel(bool high, int value) {
    HistogramLevels levels = choice_.levels;
    const std::size_t c = std::size_t(std::clamp(channel_->currentIndex(), 0, 2));
    (high ? levels.high : levels.low)[c] = std::uint16_t(value);
    if (levels.low[c] > levels.high[c])
        std::swap(levels.low[c], levels.high[c]);
    if (SetLevels(levels))
        graph_->update();
}

void CCountHistogramDlg::preview() {
    const std::size_t c = std::size_t(std::clamp(channel_->currentIndex(), 0, 2));
    // Keeps the two setValue calls from coming back through typedLevel.
    const QSignalBlocker lowBlock(low_), highBlock(high_);
    low_->setValue(choice_.levels.low[c]);
    high_->setValue(choice_.levels.high[c]);
    if (!context_ || !view_ || !view_->Document().Image())
        return;
    // Works on a fresh copy each time, so the source stays as it is and marks of an earlier
    // preview do not pile up.
    PackedDib shown = view_->Document().Image()->Clone();
    SegmParams p = ThresholdParams(choice_);
    const QColor colour = colour_->GetColor().isValid() ? colour_->GetColor() : kPreviewGreen;
    // Red goes in the lowest byte: (255, 128, 0) becomes 0x0080FF.
    SetSegmColour(p.previewColour, std::uint32_t(colour.red()) | (std::uint32_t(colour.green()) << 8) |
                                       (std::uint32_t(colour.blue()) << 16));
    pxwk_segm_binary(*context_, p, shown);
    overlay_->SetPreview(PackedDibToQImage(shown));
    overlay_->Changed();
}

void CCountHistogramDlg::editOptions() {
    AskCountOptions(pixelsPerMetre_, choice_.drawing, choice_.options, runOptions_, this);
}

// The choice is handed over first, while the dialog still exists; deleteLater waits until this
// call has returned. The finish(false) of the destructor then comes after the end and must not
// report a cancel.
void CCountHistogramDlg::accept() {
    finish(true);
    QDialog::accept();
    deleteLater();
}

void CCountHistogramDlg::closeEvent(QCloseEvent* event) {
    finish(false);
    event->accept();
    deleteLater();
}

void CCountHistogramDlg::finish(bool accepted) {
    if (!EndCountPreview(finished_, view_, replaced_))
        return;
    // The pointer leads into this dialog, so the receiver has to copy or move what it wants to
    // keep.
    if (done_)
        done_(accepted ? &choice_ : nullptr);
}
