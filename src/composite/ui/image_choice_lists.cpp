/*
 * Lets the user pick images from an offered list into a chosen one. Each list widget mirrors a
 * vector row by row, so a row number is also the index into offered_ or chosen_, and an edit has
 * to change both. Adding, removing and clearing end in Update, which sets the buttons and signals
 * choiceChanged. The entries hold plain pointers, so the images must outlive the choice.
 */
#include "composite/ui/image_choice_lists.h"

#include "image/packed_dib.h"
#include "sdk/lngx/lngx.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QPushButton* Button(const char* id, const char* key) {
    auto* button = new QPushButton(lngx_string(key));
    button->setObjectName(QString::fromLatin1(id));
    return button;
}

QListWidget* List(const char* id) {
    auto* list = new QListWidget;
    list->setObjectName(QString::fromLatin1(id));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return list;
}

// The rows come back in ascending order, which Remove relies on.
std::vector<int> SelectedRows(const QListWidget& list) {
    std::vector<int> rows;
    for (int i = 0; i < list.count(); ++i)
        if (list.item(i)->isSelected())
            rows.push_back(i);
    return rows;
}

} // namespace

ImageChoiceLists::ImageChoiceLists(const ImageChoiceIds& ids, const QString& offeredCaption,
                                   const QString& chosenCaption, QWidget* parent, bool sameSize)
    : QWidget(parent), sameSize_(sameSize), offeredList_(List(ids.offered)), chosenList_(List(ids.chosen)),
      add_(Button(ids.add, "ids_edfadd")), addAll_(Button(ids.addAll, "ids_edfaddall")),
      remove_(Button(ids.remove, "ids_edfdelete")), clear_(Button(ids.clear, "ids_edfclear")) {
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {add_, addAll_, remove_, clear_})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* offeredLabel = new QLabel(offeredCaption);
    offeredLabel->setBuddy(offeredList_);
    auto* chosenLabel = new QLabel(chosenCaption);
    chosenLabel->setBuddy(chosenList_);
    grid->addWidget(offeredLabel, 0, 0);
    grid->addWidget(chosenLabel, 0, 2);
    grid->addWidget(offeredList_, 1, 0);
    grid->addLayout(buttons, 1, 1);
    grid->addWidget(chosenList_, 1, 2);

    connect(add_, &QPushButton::clicked, this, [this] { AddRows(SelectedRows(*offeredList_), true); });
    connect(addAll_, &QPushButton::clicked, this, [this] {
        std::vector<int> rows(std::size_t(offeredList_->count()));
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i] = int(i);
        // Add all shows the size message without an icon; Add shows it with the information icon.
        AddRows(rows, false);
    });
    connect(remove_, &QPushButton::clicked, this, [this] {
        const std::vector<int> rows = SelectedRows(*chosenList_);
        // Goes from the last row to the first so that the remaining numbers stay valid. With rows
        // 1 and 3 selected, removing 1 first would turn 3 into 2.
        for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
            // takeItem hands the item over to the caller, so it has to be deleted here.
            delete chosenList_->takeItem(*row);
            chosen_.erase(chosen_.begin() + *row);
        }
        Update();
    });
    connect(clear_, &QPushButton::clicked, this, [this] {
        chosenList_->clear();
        chosen_.clear();
        Update();
    });
    // A mere selection change also runs Update and so signals choiceChanged; listeners must cope
    // with a signal for an unchanged choice.
    connect(offeredList_, &QListWidget::itemSelectionChanged, this, [this] { Update(); });
    connect(chosenList_, &QListWidget::itemSelectionChanged, this, [this] { Update(); });
    Update();
}

void ImageChoiceLists::Offer(std::vector<ImageChoiceEntry> offered) {
    offered_ = std::move(offered);
    offeredList_->clear();
    for (const ImageChoiceEntry& entry : offered_)
        offeredList_->addItem(entry.name);
    chosenList_->clear();
    chosen_.clear();
    Update();
}

// Adds rows in order until one does not fit. With a 640x480 image chosen, adding 640x480, 800x600
// and 640x480 takes the first, reports the second and does not try the third; what was added
// before stays.
void ImageChoiceLists::AddRows(const std::vector<int>& rows, bool informationIcon) {
    for (int row : rows) {
        const ImageChoiceEntry& entry = offered_[std::size_t(row)];
        if (!chosen_.empty()) {
            const PackedDib& first = *chosen_.front().image;
            if (sameSize_ &&
                (entry.image->width() != first.width() || entry.image->height() != first.height())) {
                // Selection and buttons are brought up to date before the modal box, so they are
                // current while it is open.
                offeredList_->clearSelection();
                Update();
                QMessageBox box(informationIcon ? QMessageBox::Information : QMessageBox::NoIcon,
                                windowTitle(), lngx_string("ids_imagesizenotsame").arg(entry.name),
                                QMessageBox::Ok, this);
                box.exec();
                return;
            }
            // Duplicates are found by image pointer and not by name, and are skipped without a
            // message.
            if (std::any_of(chosen_.begin(), chosen_.end(),
                            [&](const ImageChoiceEntry& c) { return c.image == entry.image; }))
                continue;
        }
        chosen_.push_back(entry);
        chosenList_->addItem(entry.name);
    }
    offeredList_->clearSelection();
    Update();
}

// Also tells the listeners, so it must run after both the list and its vector have changed.
void ImageChoiceLists::Update() {
    add_->setEnabled(!offeredList_->selectedItems().isEmpty());
    addAll_->setEnabled(offeredList_->count() > 0);
    remove_->setEnabled(!chosenList_->selectedItems().isEmpty());
    clear_->setEnabled(chosenList_->count() > 0);
    emit choiceChanged();
}
