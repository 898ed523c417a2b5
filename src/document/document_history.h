#pragma once
// The undo history of one image document: a linear list of states, oldest first, with the current
// state and the redo states after it. A state holds a whole copy of the picture, or, for a counting
// session, only a label (the counting steps live with the counting). The first state is the picture
// at the first record; it is copied only when something needs it (a second state, a copy, a drag),
// so a picture that is opened and never changed costs no second copy. The history knows no window:
// the window showing the document hands it the callbacks that show a state.

#include "image/packed_dib.h"

#include <QPoint>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

// Kinds of recorded states.
enum class HistoryItemKind : int { ImageSnapshot = 0, CountingStep = 1 };

struct HistoryItem {
    HistoryItemKind kind = HistoryItemKind::ImageSnapshot;
    std::shared_ptr<const PackedDib> image; // null for counting steps and for a lazy first state
    QPoint origin;                          // the picture's offset against the uncropped image
    QString label;                          // at most kMaxHistoryLabel characters
};

inline constexpr int kMaxHistoryLabel = 79;

// What the window showing the document does for the history.
struct HistoryOwnerCallbacks {
    // Shows the state of an item; false leaves the window as it was.
    std::function<bool(const HistoryItem& item, int index)> restoreItem;
    // A copy of the present picture (the lazy first state); null when there is none.
    std::function<std::unique_ptr<PackedDib>()> materialise;
    // Opens a copy of a picture in a new window.
    std::function<void(const PackedDib& image)> copyOut;
    // Forgets removed counting steps (numbers counted from the state after the first, descending).
    std::function<void(HistoryItemKind kind, const std::vector<int>& steps)> removeSteps;
};

class DocumentHistory {
public:
    // changed runs after every change of the states or of the current one.
    explicit DocumentHistory(std::function<void()> changed = {}) : changed_(std::move(changed)) {}

    void SetOwnerCallbacks(HistoryOwnerCallbacks callbacks) { callbacks_ = std::move(callbacks); }

    const std::vector<HistoryItem>& Items() const { return items_; }
    // The current state's row; -1 while nothing is recorded.
    int Current() const { return current_; }
    // Forgets every state (a counting session starts its history again).
    void Clear();

    // Records a new state after the current one, dropping the redo states. An image snapshot needs an
    // image (copied unless it is the first state); counting steps take none. Before the second state
    // the first is filled from the window, while it still shows it.
    bool Push(const QString& label, const PackedDib* image, HistoryItemKind kind, QPoint origin = {});
    // Records a state whose image the caller hands over (no copy); null records a counting step.
    bool PushTaking(const QString& label, std::shared_ptr<const PackedDib> image, QPoint origin = {});
    // Drops the newest state (at least two states); when it was current the window shows the one before.
    bool Pop();
    // Keeps the present picture as the first state while that is current (before a preview).
    void Preserve();
    // Puts the current state's picture back into the window (a discarded preview).
    bool RestoreCurrent();

    // The Undo/Redo pane's operations and the Undo and Redo commands.
    bool CanGoBackward() const { return current_ > 0; }
    bool CanGoForward() const { return current_ < int(items_.size()) - 1; }
    bool Backward() { return CanGoBackward() && Choose(current_ - 1); }
    bool Forward() { return CanGoForward() && Choose(current_ + 1); }
    // Makes row `index` current; the current state stays when the window refuses the restore.
    bool Choose(int index);
    bool CanRemove(const std::vector<int>& selectedRows) const;
    // Removes the selected rows (never row 0); an image history restores the state before a removed
    // current one, a counting history hands the removed step numbers to the window.
    bool Remove(std::vector<int> selectedRows);
    bool CanCopy() const;
    // Opens a copy of the current state's picture (filling a lazy first state first).
    bool Copy();
    // The picture of a row for dragging out, filling a lazy first state; null when it has none.
    std::shared_ptr<const PackedDib> ItemImage(int index);

private:
    bool materialiseFirst();
    bool restore(int index);
    void notify() const;

    std::vector<HistoryItem> items_;
    int current_ = -1;
    HistoryOwnerCallbacks callbacks_;
    std::function<void()> changed_;
};
