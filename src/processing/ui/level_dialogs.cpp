/*
 * Drives the Range and Binary dialogs, where spin boxes and a histogram plot edit the same levels.
 * A change from either side updates the other and starts a timer, whose timeout previews
 * operation() on the picture the dialog opened on. The base class owns the preview, the plot and
 * the timer, and the derived classes supply the operation and the history label. A derived
 * constructor builds its editors first and then calls finishLayout. OK commits through the
 * history, and Cancel drops the preview.
 */
#include "processing/ui/level_dialogs.h"

#include "processing/dib_grey.h"
#include "processing/dib_tone.h"
#include "sdk/lngx/lngx.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

// Slot 0 holds luminance and slots 1 to 3 red, green and blue. A histogram that fails leaves its
// slot at zero, as does a grey picture for the three colours.
LevelCounts LevelCountsOf(const PackedDib& image) {
    LevelCounts counts{};
    Histogram256 table{};
    if (dib_histogram(image, table, kHistogramLuminance))
        counts[0] = table;
    if (!dib_is_colour(&image))
        return counts;
    const int kinds[] = {kHistogramRed, kHistogramGreen, kHistogramBlue};
    for (std::size_t c = 0; c < 3; ++c)
        if (dib_histogram(image, table, kinds[c]))
            counts[c + 1] = table;
    return counts;
}

namespace {

QSpinBox* levelEdit(const char* id, int value, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(id));
    box->setRange(0, 255);
    box->setValue(value);
    return box;
}

} // namespace

// The members are initialised in declaration order: colour_ reads the original from preview_, so
// preview_ has to be declared before it.
LevelDialog::LevelDialog(ImageEditTarget target, const char* titleKey, LevelPlot::Handles handles,
                         QWidget* parent)
    : QDialog(parent), preview_(target), colour_(dib_is_colour(&preview_.Original())),
      plot_(new LevelPlot(handles, this)) {
    setWindowTitle(lngx_string(titleKey));
    plot_->setAccessibleName(lngx_string("ids_histogram"));
    // Range shows four curves for colour; Binary the luminance alone for colour, four for grey.
    const bool four = handles == LevelPlot::Handles::Range ? colour_ : !colour_;
    // Counted once from the original, so the curves stay put while previews change the picture.
    plot_->SetCounts(LevelCountsOf(preview_.Original()), four);
    previewTimer_.setSingleShot(true);
    // A zero interval fires when control returns to the event loop, and restarting a pending timer
    // merges several changes into one preview. It also means that operation(), which is pure
    // virtual here, is called only after the derived constructor is done.
    previewTimer_.setInterval(0);
    connect(&previewTimer_, &QTimer::timeout, this, [this] { preview_.Show(operation()); });
}

void LevelDialog::finishLayout(QWidget* editors) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(plot_, 1);
    layout->addWidget(editors);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &LevelDialog::commit);
    connect(buttons, &QDialogButtonBox::rejected, this, &LevelDialog::reject);
    layout->addWidget(buttons);
}

void LevelDialog::commit() {
    // A preview still pending would otherwise appear over the committed picture.
    previewTimer_.stop();
    if (preview_.Commit(label(), operation()))
        QDialog::accept();
    else
        reject();
}

void LevelDialog::reject() {
    previewTimer_.stop();
    preview_.Cancel();
    QDialog::reject();
}

RangeDialog::RangeDialog(ImageEditTarget target, QWidget* parent)
    : LevelDialog(target, "ids_pdrange", LevelPlot::Handles::Range, parent) {
    auto* editors = new QWidget(this);
    auto* form = new QFormLayout(editors);
    low_ = levelEdit("1009", 0, editors);
    high_ = levelEdit("1017", 255, editors);
    low_->setAccessibleName(lngx_string("ids_low"));
    high_->setAccessibleName(lngx_string("ids_high"));
    form->addRow(lngx_string("ids_low"), low_);
    form->addRow(lngx_string("ids_high"), high_);
    auto* buttons = new QHBoxLayout;
    const std::pair<const char*, void (RangeDialog::*)()> actions[] = {
        {"ids_bestfit", &RangeDialog::BestFit},
        {"ids_pdinvert", &RangeDialog::PreviewInvert},
        {"ids_reset", &RangeDialog::Reset}};
    for (const auto& [key, action] : actions) {
        auto* button = new QPushButton(lngx_string(key), editors);
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
    }
    form->addRow(buttons);
    connect(plot_, &LevelPlot::levelsDragged, this, [this](int low, int high) { setLevels(low, high); });
    // A low typed above the high (or the other way round) swaps them.
    auto typed = [this] { setLevels(low_->value(), high_->value()); };
    connect(low_, &QSpinBox::valueChanged, this, typed);
    connect(high_, &QSpinBox::valueChanged, this, typed);
    finishLayout(editors);
}

// Both the plot and the spin boxes end here. Typing 200 as low while high is 100 gives 100 and
// 200.
void RangeDialog::setLevels(int low, int high) {
    if (low > high)
        std::swap(low, high);
    {
        // Without the blockers, setting low would call back into this method while high still
        // holds its old value.
        const QSignalBlocker a(low_), b(high_);
        low_->setValue(low);
        high_->setValue(high);
    }
    plot_->SetLevels(low, high);
    schedulePreview();
}

void RangeDialog::Reset() {
    if (low_->value() != 0 || high_->value() != 255)
        setLevels(0, 255);
}

void RangeDialog::BestFit() {
    // The search gets a copy of its own, so the original that later previews start from cannot
    // change. If it finds nothing, the levels stay as they are.
    PackedDib copy = preview_.Original().Clone();
    int low = 0, high = 255;
    if (dib_auto_range(copy, low, high))
        setLevels(low, high);
}

void RangeDialog::PreviewInvert() {
    // A range preview still waiting would replace the negative at once.
    previewTimer_.stop();
    preview_.Show([](PackedDib* slot) { return dib_invert(*slot); });
}

ImageOperation RangeDialog::operation() const {
    // The levels are captured by value, so the operation keeps them whatever the spin boxes do
    // later. Captures are const in this lambda, hence the local copies passed on.
    return [low = low_->value(), high = high_->value()](PackedDib* slot) {
        int l = low, h = high;
        return dib_range(*slot, l, h);
    };
}

QString RangeDialog::label() const {
    return QStringLiteral("%1: %2 %3").arg(lngx_string("ids_pdrange")).arg(low_->value()).arg(high_->value());
}

BinaryDialog::BinaryDialog(ImageEditTarget target, QWidget* parent)
    : LevelDialog(target, "ids_pdbinary", LevelPlot::Handles::Threshold, parent) {
    auto* editors = new QWidget(this);
    auto* form = new QFormLayout(editors);
    threshold_ = levelEdit("1009", 255, editors);
    threshold_->setAccessibleName(lngx_string("ids_threshold"));
    form->addRow(lngx_string("ids_threshold"), threshold_);
    auto* bestFit = new QPushButton(lngx_string("ids_bestfit"), editors);
    bestFit->setObjectName(QStringLiteral("1073"));
    form->addRow(bestFit);
    connect(bestFit, &QPushButton::clicked, this, &BinaryDialog::BestFit);
    connect(threshold_, &QSpinBox::valueChanged, this, [this](int value) {
        plot_->SetLevels(value, 255);
        schedulePreview();
    });
    // The drag only sets the spin box; its change signal then moves the plot's handle and
    // schedules the preview. The plot's SetLevels emits nothing, so the loop ends there.
    connect(plot_, &LevelPlot::levelsDragged, this, [this](int low, int) { threshold_->setValue(low); });
    finishLayout(editors);
    // Must come last, as it needs the spin box and its connections in place.
    BestFit();
}

void BinaryDialog::BestFit() {
    threshold_->setValue(std::clamp(dib_best_threshold(preview_.Original()), 0, 255));
    // setValue signals only a real change. This call makes sure a preview is shown even when the
    // best threshold equals the value already there, such as the initial 255.
    schedulePreview();
}

ImageOperation BinaryDialog::operation() const {
    return [threshold = threshold_->value()](PackedDib* slot) { return dib_binary(slot, threshold); };
}

QString BinaryDialog::label() const {
    return QStringLiteral("%1: %2").arg(lngx_string("ids_pdbinary")).arg(threshold_->value());
}
