/*
 * Keeps a list of states and a current index for each owner, and moves the owner's picture through
 * them by callbacks. A push cuts the list behind the current state and appends; Choose asks the
 * owner to show a state and moves the index only once that succeeds. The first state starts
 * without an image, so it has to be fetched from the owner before the owner shows anything else.
 * The pane's operations work on the document of shown_, a plain key that is looked up again on
 * each use.
 */
#include "view/history_registry.h"

#include <algorithm>

namespace {

QString clippedLabel(const QString& label) {
    return label.left(kMaxHistoryLabel);
}

// Null when the clone comes out empty, which lets PushItem fail before it has touched the list.
std::shared_ptr<const PackedDib> copyOf(const PackedDib& image) {
    auto copy = std::make_shared<PackedDib>(image.Clone());
    if (copy->empty())
        return nullptr;
    return copy;
}

} // namespace

void HistoryRegistry::RegisterDocument(const QString& name, const void* owner,
                                       HistoryOwnerCallbacks callbacks) {
    if (!owner)
        return;
    // A repeated registration keeps the states and the callbacks of the first one; the callbacks
    // passed now are dropped.
    if (HistoryDocument* existing = findMutable(owner)) {
        existing->name = name;
        return;
    }
    auto document = std::make_unique<HistoryDocument>();
    document->owner = owner;
    document->name = name;
    document->callbacks = std::move(callbacks);
    documents_.push_back(std::move(document));
}

void HistoryRegistry::RemoveDocument(const void* owner) {
    const auto it = std::find_if(documents_.begin(), documents_.end(),
                                 [owner](const auto& document) { return document->owner == owner; });
    if (it == documents_.end())
        return;
    documents_.erase(it);
    // shown_ is cleared before the notification, so a listener that asks for Shown() gets null.
    if (shown_ == owner)
        shown_ = nullptr;
    notify();
}

const HistoryDocument* HistoryRegistry::Find(const void* owner) const {
    for (const auto& document : documents_)
        if (document->owner == owner)
            return document.get();
    return nullptr;
}

HistoryDocument* HistoryRegistry::findMutable(const void* owner) {
    return const_cast<HistoryDocument*>(Find(owner));
}

// True when the first state holds an image afterwards. A counting step never gets one, and an
// image already held is not fetched again, so repeated calls are cheap.
bool HistoryRegistry::materialiseFirst(HistoryDocument& document) {
    if (document.items.empty())
        return false;
    HistoryItem& first = document.items.front();
    if (first.image || first.kind != HistoryItemKind::ImageSnapshot)
        return first.image != nullptr;
    if (!document.callbacks.materialise)
        return false;
    std::unique_ptr<PackedDib> image = document.callbacks.materialise();
    if (!image || image->empty())
        return false;
    first.image = std::shared_ptr<const PackedDib>(std::move(image));
    return true;
}

bool HistoryRegistry::PushItem(const void* owner, const QString& label, const PackedDib* image,
                               HistoryItemKind kind, QPoint origin) {
    if (kind == HistoryItemKind::ImageSnapshot && (!image || image->empty()))
        return false;
    HistoryDocument* document = findMutable(owner);
    if (!document)
        return false;
    // The first state stays with the owner; later ones are copies.
    std::shared_ptr<const PackedDib> copy;
    // The copy is made before the list changes: if it fails, the redo states are still there.
    if (!document->items.empty() && image) {
        copy = copyOf(*image);
        if (!copy)
            return false;
    }
    if (document->items.empty()) {
        // The image passed for the first state is not stored; materialiseFirst asks the owner for
        // it later.
        HistoryItem item{kind, nullptr, origin, clippedLabel(label)};
        document->items.push_back(std::move(item));
        document->current = 0;
        notify();
        return true;
    }
    return PushItemTaking(owner, label, std::move(copy), origin);
}

// The kind follows from the pointer: null records a counting step, anything else a snapshot. With
// an empty document the image is stored at once as state 0, without the lazy path of PushItem.
bool HistoryRegistry::PushItemTaking(const void* owner, const QString& label,
                                     std::shared_ptr<const PackedDib> image, QPoint origin) {
    HistoryDocument* document = findMutable(owner);
    if (!document)
        return false;
    const HistoryItemKind kind = image ? HistoryItemKind::ImageSnapshot : HistoryItemKind::CountingStep;
    // The first state is filled while the owner still shows it, before a second state exists.
    if (document->current == 0 && document->items.size() >= 1 && kind == HistoryItemKind::ImageSnapshot)
        materialiseFirst(*document);
    // Cuts the redo states: with five items and current 2, three stay and the new state becomes
    // index 3. In an empty document current is -1, so the size stays 0.
    document->items.resize(std::size_t(document->current + 1));
    document->items.push_back(HistoryItem{kind, std::move(image), origin, clippedLabel(label)});
    document->current = int(document->items.size()) - 1;
    notify();
    return true;
}

bool HistoryRegistry::PopItem(const void* owner) {
    HistoryDocument* document = findMutable(owner);
    if (!document || document->items.size() < 2)
        return false;
    const bool newestCurrent = document->current == int(document->items.size()) - 1;
    document->items.pop_back();
    // If the current state was an older one, only a redo state goes and the owner's picture is
    // left alone.
    if (newestCurrent) {
        document->current -= 1;
        restore(*document, document->current);
    }
    notify();
    return true;
}

// Does nothing once a later state is current, because snapshots after the first already carry
// their own image.
void HistoryRegistry::Preserve(const void* owner) {
    HistoryDocument* document = findMutable(owner);
    if (document && document->current == 0)
        materialiseFirst(*document);
}

bool HistoryRegistry::RestoreCurrent(const void* owner) {
    HistoryDocument* document = findMutable(owner);
    if (!document || document->current < 0)
        return false;
    // A first state that is still empty is filled with what the owner shows now, so Preserve has
    // to run before a preview changes the picture.
    if (document->current == 0)
        materialiseFirst(*document);
    return restore(*document, document->current);
}

// A missing callback counts as a refusal, so Choose then leaves the index where it is.
bool HistoryRegistry::restore(HistoryDocument& document, int index) {
    if (index < 0 || index >= int(document.items.size()) || !document.callbacks.restoreItem)
        return false;
    return document.callbacks.restoreItem(document.items[std::size_t(index)], index);
}

void HistoryRegistry::ShowDocument(const void* owner) {
    shown_ = Find(owner) ? owner : nullptr;
    notify();
}

bool HistoryRegistry::CanGoBackward() const {
    const HistoryDocument* document = Shown();
    return document && document->current > 0;
}

bool HistoryRegistry::CanGoForward() const {
    const HistoryDocument* document = Shown();
    return document && document->current < int(document->items.size()) - 1;
}

bool HistoryRegistry::Backward() {
    return CanGoBackward() && Choose(Shown()->current - 1);
}

bool HistoryRegistry::Forward() {
    return CanGoForward() && Choose(Shown()->current + 1);
}

bool HistoryRegistry::Choose(int index) {
    HistoryDocument* document = findMutable(shown_);
    if (!document || index < 0 || index >= int(document->items.size()))
        return false;
    if (index == document->current)
        return true;
    // The owner still shows the first state while it is current: keep it before leaving it.
    if (document->current == 0)
        materialiseFirst(*document);
    if (!restore(*document, index)) {
        // Listeners are told even though the current state did not change.
        notify();
        return false;
    }
    document->current = index;
    notify();
    return true;
}

// One removable row is enough; Remove skips row 0 and rows past the end.
bool HistoryRegistry::CanRemove(const std::vector<int>& selectedRows) const {
    const HistoryDocument* document = Shown();
    if (!document || document->items.size() < 2)
        return false;
    return std::any_of(selectedRows.begin(), selectedRows.end(),
                       [document](int row) { return row > 0 && row < int(document->items.size()); });
}

bool HistoryRegistry::Remove(std::vector<int> selectedRows) {
    if (!CanRemove(selectedRows))
        return false;
    HistoryDocument& document = *findMutable(shown_);
    // Working from the highest row down keeps the remaining row numbers valid after each erase,
    // and dropping duplicates stops a row from being erased twice.
    std::sort(selectedRows.begin(), selectedRows.end(), std::greater<>());
    selectedRows.erase(std::unique(selectedRows.begin(), selectedRows.end()), selectedRows.end());
    const bool counting = document.items.front().kind == HistoryItemKind::CountingStep;
    if (!counting && document.current == 0)
        materialiseFirst(document);
    bool restoreDue = false;
    std::vector<int> removedSteps;
    for (int row : selectedRows) {
        if (row < 1 || row >= int(document.items.size()))
            continue;
        document.items.erase(document.items.begin() + row);
        // Row 0 is the state before any step, so row 1 is step 0.
        removedSteps.push_back(row - 1);
        // The index follows the items that shift down. With five items, current 3 and rows 3 and 1
        // selected, it goes to 2 and then to 1, where the former row 2 now stands; that state is
        // restored once, after the loop.
        if (row <= document.current && document.current != 0) {
            restoreDue = restoreDue || row == document.current;
            document.current -= 1;
        }
    }
    if (counting) {
        if (!removedSteps.empty() && document.callbacks.removeSteps)
            document.callbacks.removeSteps(document.items[std::size_t(document.current)].kind, removedSteps);
    } else if (restoreDue) {
        restore(document, document.current);
    }
    notify();
    return true;
}

// Tests the kind and not the image, so a first state that is not filled yet still counts as
// copyable.
bool HistoryRegistry::CanCopy() const {
    const HistoryDocument* document = Shown();
    return document && document->current >= 0 &&
           document->items[std::size_t(document->current)].kind == HistoryItemKind::ImageSnapshot;
}

bool HistoryRegistry::Copy() {
    if (!CanCopy())
        return false;
    HistoryDocument& document = *findMutable(shown_);
    // This shared pointer keeps the image alive during copyOut, whatever the callback does to the
    // list.
    const std::shared_ptr<const PackedDib> image = ItemImage(document.current);
    if (!image || !document.callbacks.copyOut)
        return false;
    document.callbacks.copyOut(*image);
    return true;
}

std::shared_ptr<const PackedDib> HistoryRegistry::ItemImage(int index) {
    HistoryDocument* document = findMutable(shown_);
    if (!document || index < 0 || index >= int(document->items.size()))
        return nullptr;
    if (index == 0)
        materialiseFirst(*document);
    return document->items[std::size_t(index)].image;
}

void HistoryRegistry::notify() const {
    // Calling an empty std::function would throw.
    if (changed_)
        changed_();
}
