/*
 * Shows the channels of a composite as a list the user can reorder or shorten, and returns the
 * edited vector, or nothing on Cancel. List row i stands for channels_[i]. The button handlers
 * read the selected row, change the vector and call Fill, which rebuilds the list from the vector,
 * sets the selection and updates the buttons, so the vector is the one place where the order is
 * kept.
 */
#include "composite/colour/ui/composite_source_order_dialog.h"

#include "sdk/lngx/lngx.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

class SourceOrderDialog : public QDialog {
public:
    SourceOrderDialog(std::vector<CompositeChannel> channels, QWidget* parent)
        : QDialog(parent), channels_(std::move(channels)) {
        setWindowTitle(lngx_string("IDD_COMPOSITE_AVA"));
        list_ = new QListWidget(this);
        list_->setObjectName(QStringLiteral("1136"));
        up_ = new QPushButton(lngx_string("ids_up"), this);
        up_->setObjectName(QStringLiteral("1346"));
        down_ = new QPushButton(lngx_string("ids_down"), this);
        down_->setObjectName(QStringLiteral("1350"));
        remove_ = new QPushButton(lngx_string("ids_remove"), this);
        remove_->setObjectName(QStringLiteral("1343"));
        auto* buttons =
            new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, this);
        auto* side = new QVBoxLayout;
        for (QPushButton* b : {up_, down_, remove_})
            side->addWidget(b);
        side->addStretch(1);
        side->addWidget(buttons);
        auto* layout = new QHBoxLayout(this);
        layout->addWidget(list_, 1);
        layout->addLayout(side);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        connect(list_, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
        connect(up_, &QPushButton::clicked, this, [this] {
            const int r = Selected();
            // On row 0 the button can be enabled, but there is nothing above to swap with. From
            // row 2 the channel trades places with row 1 and Fill(1) keeps it selected, so
            // repeated clicks move it on.
            if (r >= 1) {
                std::swap(channels_[std::size_t(r - 1)], channels_[std::size_t(r)]);
                Fill(r - 1);
            }
        });
        connect(down_, &QPushButton::clicked, this, [this] {
            const int r = Selected();
            // The last row has no neighbour below: with 3 channels, row 2 gives 3 < 3 and nothing
            // moves.
            if (r >= 0 && r + 1 < int(channels_.size())) {
                std::swap(channels_[std::size_t(r)], channels_[std::size_t(r + 1)]);
                Fill(r + 1);
            }
        });
        connect(remove_, &QPushButton::clicked, this, [this] {
            const int r = Selected();
            // One channel has to remain. Nothing is selected afterwards, so a second click does
            // not take out the next channel as well.
            if (r >= 0 && channels_.size() > 1) {
                channels_.erase(channels_.begin() + r);
                Fill(-1);
            }
        });
        Fill(-1);
        resize(360, 260);
    }

    std::vector<CompositeChannel>& Channels() { return channels_; }

private:
    int Selected() const { return list_->selectedItems().isEmpty() ? -1 : list_->currentRow(); }
    void UpdateButtons() {
        // With a single channel there is nothing to reorder or remove, so the three buttons go off
        // together.
        const bool enabled = Selected() >= 0 && channels_.size() >= 2;
        for (QPushButton* b : {up_, down_, remove_})
            b->setEnabled(enabled);
    }
    void Fill(int select) {
        // clear and setCurrentRow could otherwise fire itemSelectionChanged in the middle of the
        // refill; the one UpdateButtons at the end replaces that.
        const QSignalBlocker block(list_);
        list_->clear();
        for (const CompositeChannel& c : channels_)
            list_->addItem(c.name);
        if (select >= 0)
            list_->setCurrentRow(select);
        UpdateButtons();
    }

    std::vector<CompositeChannel> channels_;
    QListWidget* list_;
    QPushButton* up_;
    QPushButton* down_;
    QPushButton* remove_;
};

} // namespace

std::optional<std::vector<CompositeChannel>> AskSourceOrder(const std::vector<CompositeChannel>& channels,
                                                            QWidget* parent) {
    SourceOrderDialog dialog(channels, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Channels() returns a reference, so without the move the vector would be copied; the dialog
    // is destroyed right after and does not need it again.
    return std::move(dialog.Channels());
}
