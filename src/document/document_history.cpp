/*
 * Keeps a list of picture states and a row number, current_, which is -1 exactly while the list is
 * empty. New states enter through Push or Commit, which share pushTaking; moves between states go
 * through restore, which hands the document a fresh clone or asks the window's callback for a
 * counting step. The first state is recorded without pixels, so materialiseFirst has to fill it
 * while the document still shows that state. restore leaves current_ and the call of notify() to
 * its callers.
 */
#include "document/document_history.h"

#include "document/image_document.h"

#include <algorithm>

namespace {

QString clippedLabel(const QString& label) {
    return label.left(kMaxHistoryLabel);
}

// A clone that comes out empty is turned into null, so callers test one thing for failure.
std::shared_ptr<const PackedDib> copyOf(const PackedDib& image) {
    auto copy = std::make_shared<PackedDib>(image.Clone());
    if (copy->empty())
        return nullptr;
    return copy;
}

} // namespace

void DocumentHistory::Clear() {
    if (items_.empty())
        return;
    items_.clear();
    current_ = -1;
    notify();
}

// Returns whether the first state has a picture afterwards. One already kept is not overwritten,
// so repeated calls are harmless; a counting step has none to fill.
bool DocumentHistory::materialiseFirst() {
    if (items_.empty())
        return false;
    HistoryItem& first = items_.front();
    if (first.image || first.kind != HistoryItemKind::ImageSnapshot)
        return first.image != nullptr;
    // The document's picture is the first state while that is current: a preview never replaces it.
    const PackedDib* picture = document_.Image();
    if (!picture)
        return false;
    first.image = copyOf(*picture);
    return first.image != nullptr;
}

bool DocumentHistory::Push(const QString& label, const PackedDib* image, HistoryItemKind kind,
                           QPoint origin) {
    if (kind == HistoryItemKind::ImageSnapshot && (!image || image->empty()))
        return false;
    if (items_.empty()) {
        // The first state stays with the document until something needs it.
        items_.push_back(HistoryItem{kind, nullptr, origin, clippedLabel(label)});
        current_ = 0;
        notify();
        return true;
    }
    std::shared_ptr<const PackedDib> copy;
    if (image) {
        // Copied before the list is touched: when the copy fails, the redo states are still there.
        copy = copyOf(*image);
        if (!copy)
            return false;
    }
    return pushTaking(label, std::move(copy), origin);
}

bool DocumentHistory::pushTaking(const QString& label, std::shared_ptr<const PackedDib> image,
                                 QPoint origin) {
    // The kind follows from the picture alone: none means a counting step.
    const HistoryItemKind kind = image ? HistoryItemKind::ImageSnapshot : HistoryItemKind::CountingStep;
    // The first state is filled while the document still holds it, before a second state exists.
    if (current_ == 0 && kind == HistoryItemKind::ImageSnapshot)
        materialiseFirst();
    // Cuts the redo states. With 4 states and current_ 1, the list shrinks to 2, the new state
    // becomes row 2 and current_ follows it.
    items_.resize(std::size_t(current_ + 1));
    items_.push_back(HistoryItem{kind, std::move(image), origin, clippedLabel(label)});
    current_ = int(items_.size()) - 1;
    notify();
    return true;
}

bool DocumentHistory::Pop() {
    if (items_.size() < 2)
        return false;
    const bool newestCurrent = current_ == int(items_.size()) - 1;
    items_.pop_back();
    // When an older state is current, only a redo state goes, and the document keeps its picture.
    if (newestCurrent) {
        current_ -= 1;
        restore(current_);
    }
    notify();
    return true;
}

bool DocumentHistory::Commit(const QString& label, std::unique_ptr<PackedDib> picture,
                             std::optional<QPoint> origin) {
    if (items_.empty() || !picture || picture->empty())
        return false;
    const QPoint at = origin.value_or(document_.Origin());
    // The history gets its own copy because the document takes `picture` itself, whose pixels may
    // later be written in place.
    std::shared_ptr<const PackedDib> kept = copyOf(*picture);
    // The state is recorded (and the first one kept) while the document still holds the old picture.
    if (!kept || !pushTaking(label, std::move(kept), at))
        return false;
    document_.TakeEditedPicture(std::move(picture), at);
    return true;
}

bool DocumentHistory::restore(int index) {
    if (index < 0 || index >= int(items_.size()))
        return false;
    const HistoryItem& item = items_[std::size_t(index)];
    if (item.kind == HistoryItemKind::CountingStep)
        return callbacks_.showCountingStep && callbacks_.showCountingStep(index);
    if (!item.image)
        return false;
    // Cloned again, since the document takes ownership while the state must remain for later undo
    // and redo.
    auto copy = std::make_unique<PackedDib>(item.image->Clone());
    if (copy->empty())
        return false;
    document_.TakeEditedPicture(std::move(copy), item.origin);
    return true;
}

bool DocumentHistory::Choose(int index) {
    if (index < 0 || index >= int(items_.size()))
        return false;
    if (index == current_)
        return true;
    // The document still holds the first state's picture while it is current: keep it before leaving it.
    if (current_ == 0)
        materialiseFirst();
    if (!restore(index)) {
        notify();
        return false;
    }
    current_ = index;
    notify();
    return true;
}

// One removable row is enough: a selection of rows 0 and 2 passes, and Remove then skips row 0.
bool DocumentHistory::CanRemove(const std::vector<int>& selectedRows) const {
    if (items_.size() < 2)
        return false;
    const int count = int(items_.size());
    return std::any_of(selectedRows.begin(), selectedRows.end(),
                       [count](int row) { return row > 0 && row < count; });
}

bool DocumentHistory::Remove(std::vector<int> selectedRows) {
    if (!CanRemove(selectedRows))
        return false;
    // Highest row first, so that an erase does not shift the rows still to come; duplicates would
    // otherwise erase a neighbour.
    std::sort(selectedRows.begin(), selectedRows.end(), std::greater<>());
    selectedRows.erase(std::unique(selectedRows.begin(), selectedRows.end()), selectedRows.end());
    const bool counting = items_.front().kind == HistoryItemKind::CountingStep;
    if (!counting && current_ == 0)
        materialiseFirst();
    bool restoreDue = false;
    std::vector<int> removedSteps;
    for (int row : selectedRows) {
        if (row < 1 || row >= int(items_.size()))
            continue;
        items_.erase(items_.begin() + row);
        // Row 1 is step 0, because the first state is not a step.
        removedSteps.push_back(row - 1);
        // Keeps current_ on the same state, or on the one before it when that state goes. With 5
        // states, current_ 3 and rows 3 and 1 removed, current_ goes to 2, then 1, which is the
        // former row 2; its picture is put back once, after the loop.
        if (row <= current_ && current_ != 0) {
            restoreDue = restoreDue || row == current_;
            current_ -= 1;
        }
    }
    if (counting) {
        if (!removedSteps.empty() && callbacks_.removeSteps)
            callbacks_.removeSteps(removedSteps);
    } else if (restoreDue) {
        restore(current_);
    }
    notify();
    return true;
}

bool DocumentHistory::CanCopy() const {
    // The first test also keeps -1 from being used as an index.
    return current_ >= 0 && items_[std::size_t(current_)].kind == HistoryItemKind::ImageSnapshot;
}

bool DocumentHistory::Copy() {
    if (!CanCopy())
        return false;
    // Holding the shared pointer keeps the picture alive during copyOut, even if the callback
    // changes the history.
    const std::shared_ptr<const PackedDib> image = ItemImage(current_);
    if (!image || !callbacks_.copyOut)
        return false;
    callbacks_.copyOut(*image);
    return true;
}

std::shared_ptr<const PackedDib> DocumentHistory::ItemImage(int index) {
    if (index < 0 || index >= int(items_.size()))
        return nullptr;
    if (index == 0)
        materialiseFirst();
    return items_[std::size_t(index)].image;
}

void DocumentHistory::notify() const {
    if (changed_)
        changed_();
}
