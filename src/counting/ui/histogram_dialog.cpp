/*
 * Builds a modal window that shows an image's histogram and the figures under the pointer. The
 * tables are computed once in the constructor, and the graph reads them through a pointer to the
 * dialog's own member. The graph's reports come back through a callback that fills or clears the
 * labels. Choosing a channel switches the graph and the ramp together and clears figures that
 * belonged to the previous channel.
 */
#include "counting/ui/histogram_dialog.h"

#include "counting/ui/his_graph.h"
#include "image/packed_dib.h"
#include "processing/ui/ref_graph.h"
#include "sdk/lngx/lngx.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel* Value(QWidget* parent, const char* id) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(id));
    // The labels are empty between reports; a minimum width keeps their columns from collapsing.
    label->setMinimumWidth(80);
    return label;
}

} // namespace

CHisDlg::CHisDlg(const PackedDib& image, QWidget* parent)
    : QDialog(parent), histograms_(ComputeImageHistograms(image)), channel_(new QComboBox(this)),
      graph_(new CHisGraph(this)), ramp_(new CRefGraph(this)), count_(Value(this, "1033")),
      level_(Value(this, "1021")), pixels_(Value(this, "1096")), share_(Value(this, "1105")) {
    setWindowTitle(lngx_string("ids_histogram"));
    setObjectName(QStringLiteral("CHisDlg"));
    channel_->setObjectName(QStringLiteral("1143"));
    graph_->setObjectName(QStringLiteral("1234"));
    ramp_->setObjectName(QStringLiteral("1014"));
    ramp_->setFixedHeight(12);
    // The order matters: SelectChannel casts the item's index to the channel enum and hands the
    // same number to the ramp.
    for (const char* key : {"ids_pdluminosity", "ids_red", "ids_green", "ids_blue"})
        channel_->addItem(lngx_string(key));
    graph_->SetHistograms(&histograms_);
    // An empty report, sent when a drag ends, clears the texts; others carry figures to show.
    graph_->SetReport([this](const CHisGraph::Report& r) {
        if (r.empty)
            ClearTexts();
        else
            Show(r.low, r.high, r.range, r.count, r.share);
    });
    pixels_->setText(QString::number(histograms_.pixels));

    auto* layout = new QVBoxLayout(this);
    auto* top = new QFormLayout;
    top->addRow(lngx_string("ids_channel"), channel_);
    layout->addLayout(top);
    layout->addWidget(graph_, 1);
    layout->addWidget(ramp_);
    auto* texts = new QGridLayout;
    texts->addWidget(new QLabel(lngx_string("ids_hiscount"), this), 0, 0);
    texts->addWidget(count_, 0, 1);
    texts->addWidget(new QLabel(lngx_string("ids_hislevel"), this), 0, 2);
    texts->addWidget(level_, 0, 3);
    texts->addWidget(new QLabel(lngx_string("ids_hispixels"), this), 1, 0);
    texts->addWidget(pixels_, 1, 1);
    texts->addWidget(new QLabel(lngx_string("ids_hispercentile"), this), 1, 2);
    texts->addWidget(share_, 1, 3);
    layout->addLayout(texts);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Connected after the items are in, because adding the first item changes the current index
    // and would already call SelectChannel.
    connect(channel_, &QComboBox::currentIndexChanged, this, &CHisDlg::SelectChannel);
    resize(360, 320);
}

void CHisDlg::SelectChannel(int index) {
    // Qt reports -1 when a combo box has no current item, and the cast below needs an index from 0
    // to 3.
    if (index < 0 || index > 3)
        return;
    // For calls from code rather than the box. The nested call finds the index equal and does the
    // work, after which this one repeats it with the same values.
    if (channel_->currentIndex() != index)
        channel_->setCurrentIndex(index); // comes back here through the signal
    graph_->SetChannel(ImageHistogramChannel(index));
    ramp_->SetKind(index);
    ClearTexts();
}

void CHisDlg::Show(int low, int high, bool range, std::uint64_t count, double share) {
    count_->setText(QString::number(count));
    // A drag from 80 to 120 reads "80...120", a hovered level just "80"; a share of 12.5 reads
    // "12.50 %".
    level_->setText(range ? QStringLiteral("%1...%2").arg(low).arg(high) : QString::number(low));
    share_->setText(QStringLiteral("%1 %").arg(share, 0, 'f', 2));
}

// The pixel total stays, since it holds for the whole image whatever the channel or level.
void CHisDlg::ClearTexts() {
    count_->clear();
    level_->clear();
    share_->clear();
}

// This and the next three return the labels' text as displayed, so count, level and share are
// empty when nothing is reported.
QString CHisDlg::countText() const {
    return count_->text();
}
QString CHisDlg::levelText() const {
    return level_->text();
}
QString CHisDlg::shareText() const {
    return share_->text();
}
QString CHisDlg::pixelsText() const {
    return pixels_->text();
}

bool ShowHistogramDialog(const PackedDib* image, QWidget* parent) {
    if (!image || image->empty())
        return false;
    CHisDlg dialog(*image, parent);
    // Blocks until the dialog closes. The result is dropped, so true means only that it was shown,
    // not which button closed it.
    dialog.exec();
    return true;
}
