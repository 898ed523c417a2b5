#include "processing/ui/level_dialogs.h"

#include "processing/dib_grey.h"
#include "processing/dib_tone.h"
#include "sdk/lngx/lngx.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

HistogramData HistogramOf(const PackedDib& image) {
    HistogramData data;
    const std::pair<HistogramChannel, int> tables[] = {{HistogramChannel::Blue, kHistogramBlue},
                                                       {HistogramChannel::Green, kHistogramGreen},
                                                       {HistogramChannel::Red, kHistogramRed},
                                                       {HistogramChannel::Grey, kHistogramLuminance}};
    for (const auto& [channel, kind] : tables) {
        Histogram256 counts{};
        if (!dib_histogram(image, counts, kind))
            continue;
        auto& table = data.counts[std::size_t(channel)];
        std::transform(counts.begin(), counts.end(), table.begin(),
                       [](int c) { return std::uint32_t(std::max(c, 0)); });
    }
    return data;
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

LevelDialog::LevelDialog(ImageEditTarget target, const char* titleKey, QWidget* parent)
    : QDialog(parent), preview_(target), graph_(new CHistogramGraph(*this, this)) {
    setWindowTitle(lngx_string(titleKey));
    graph_->SetActive(true);
    graph_->SetGrey(true);
    graph_->SetChannel(HistogramChannel::Grey);
    graph_->SetHistograms(HistogramOf(preview_.Original()));
    graph_->setMinimumSize(280, 160);
    previewTimer_.setSingleShot(true);
    previewTimer_.setInterval(0);
    connect(&previewTimer_, &QTimer::timeout, this, [this] { preview_.Show(operation()); });
}

void LevelDialog::finishLayout(QWidget* editors) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(graph_, 1);
    layout->addWidget(editors);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &LevelDialog::commit);
    connect(buttons, &QDialogButtonBox::rejected, this, &LevelDialog::reject);
    layout->addWidget(buttons);
}

void LevelDialog::commit() {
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
    : LevelDialog(target, "ids_pdrange", parent) {
    auto* editors = new QWidget(this);
    auto* form = new QFormLayout(editors);
    low_ = levelEdit("1161", 0, editors);
    high_ = levelEdit("1162", 255, editors);
    form->addRow(lngx_string("ids_low"), low_);
    form->addRow(lngx_string("ids_high"), high_);
    auto* bestFit = new QPushButton(lngx_string("ids_bestfit"), editors);
    auto* invert = new QPushButton(lngx_string("ids_pdinvert"), editors);
    form->addRow(bestFit, invert);
    connect(bestFit, &QPushButton::clicked, this, &RangeDialog::BestFit);
    connect(invert, &QPushButton::clicked, this, &RangeDialog::PreviewInvert);
    // A low typed above the high (or the other way round) swaps them.
    auto typed = [this] { setLevels(low_->value(), high_->value()); };
    connect(low_, &QSpinBox::valueChanged, this, typed);
    connect(high_, &QSpinBox::valueChanged, this, typed);
    finishLayout(editors);
}

void RangeDialog::setLevels(int low, int high) {
    if (low > high)
        std::swap(low, high);
    {
        const QSignalBlocker a(low_), b(high_);
        low_->setValue(low);
        high_->setValue(high);
    }
    graph_->update();
    schedulePreview();
}

bool RangeDialog::GetLevels(HistogramLevels& levels) {
    levels.low.fill(std::uint16_t(low_->value()));
    levels.high.fill(std::uint16_t(high_->value()));
    return true;
}

bool RangeDialog::SetLevels(const HistogramLevels& levels) {
    const auto grey = std::size_t(HistogramChannel::Grey);
    // Dragged lines stay inside the band: the low never passes the high.
    setLevels(std::min<int>(levels.low[grey], high_->value()),
              std::max<int>(levels.high[grey], low_->value()));
    return true;
}

void RangeDialog::BestFit() {
    PackedDib copy = preview_.Original().Clone();
    int low = 0, high = 255;
    if (dib_auto_range(copy, low, high))
        setLevels(low, high);
}

void RangeDialog::PreviewInvert() {
    previewTimer_.stop();
    preview_.Show([](PackedDib* slot) { return dib_invert(*slot); });
}

ImageOperation RangeDialog::operation() const {
    return [low = low_->value(), high = high_->value()](PackedDib* slot) {
        int l = low, h = high;
        return dib_range(*slot, l, h);
    };
}

QString RangeDialog::label() const {
    return QStringLiteral("%1: %2 %3").arg(lngx_string("ids_pdrange")).arg(low_->value()).arg(high_->value());
}

BinaryDialog::BinaryDialog(ImageEditTarget target, QWidget* parent)
    : LevelDialog(target, "ids_pdbinary", parent) {
    auto* editors = new QWidget(this);
    auto* form = new QFormLayout(editors);
    threshold_ = levelEdit("1163", 255, editors);
    form->addRow(lngx_string("ids_threshold"), threshold_);
    auto* bestFit = new QPushButton(lngx_string("ids_bestfit"), editors);
    form->addRow(bestFit);
    connect(bestFit, &QPushButton::clicked, this, &BinaryDialog::BestFit);
    connect(threshold_, &QSpinBox::valueChanged, this, [this] {
        graph_->update();
        schedulePreview();
    });
    finishLayout(editors);
    BestFit();
}

void BinaryDialog::BestFit() {
    threshold_->setValue(std::clamp(dib_best_threshold(preview_.Original()), 0, 255));
    schedulePreview();
}

bool BinaryDialog::GetLevels(HistogramLevels& levels) {
    levels.low.fill(std::uint16_t(threshold_->value()));
    levels.high.fill(255);
    return true;
}

bool BinaryDialog::SetLevels(const HistogramLevels& levels) {
    threshold_->setValue(levels.low[std::size_t(HistogramChannel::Grey)]);
    return true;
}

ImageOperation BinaryDialog::operation() const {
    return [threshold = threshold_->value()](PackedDib* slot) { return dib_binary(slot, threshold); };
}

QString BinaryDialog::label() const {
    return QStringLiteral("%1: %2").arg(lngx_string("ids_pdbinary")).arg(threshold_->value());
}
