#pragma once
// The undo history of one image document: a linear list of states, oldest first, with the current
// state and the redo states after it. A state holds a whole copy of the picture, or, for a counting
// session, only a label (the counting steps live with the counting). The history belongs to its
// document and changes the document's picture itself: a commit makes the new picture the document's
// and records it, undo, redo and the pane's operations put a state's picture (and origin) back. A
// window showing the document only follows the document's signals. The first state is the picture
// at the first record; it is copied from the document only when something needs it (a second state,
// a copy, a drag), so a picture that is opened and never changed costs no second copy.

#include "image/packed_dib.h"

#include <QPoint>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ImageDocument;

// Kinds of recorded states.
enum class HistoryItemKind : int { ImageSnapshot = 0, CountingStep = 1 };

struct HistoryItem {
    HistoryItemKind kind = HistoryItemKind::ImageSnapshot;
    std::shared_ptr<const PackedDib> image; // null for counting steps and for a lazy first state
    QPoint origin;                          // the picture's offset against the uncropped image
    QString label;                          // at most kMaxHistoryLabel characters
};

inline constexpr int kMaxHistoryLabel = 79;

// What the history cannot do with the document alone, handed over by the window showing it: the
// counting steps live with the counting session, and a copy opens in a new window.
struct HistoryOwnerCallbacks {
    // Shows counting step `index` (its row); false leaves everything as it was.
    std::function<bool(int index)> showCountingStep;
    // Forgets removed counting steps (numbers counted from the state after the first, descending).
    std::function<void(const std::vector<int>& steps)> removeSteps;
    // Opens a copy of a picture in a new window.
    std::function<void(const PackedDib& image)> copyOut;
};

class DocumentHistory {
public:
    // changed runs after every change of the states or of the current one.
    explicit DocumentHistory(ImageDocument& document, std::function<void()> changed = {})
        : document_(document), changed_(std::move(changed)) {}
    DocumentHistory(const DocumentHistory&) = delete;
    DocumentHistory& operator=(const DocumentHistory&) = delete;

    void SetOwnerCallbacks(HistoryOwnerCallbacks callbacks) { callbacks_ = std::move(callbacks); }

    const std::vector<HistoryItem>& Items() const { return items_; }
    // The current state's row; -1 while nothing is recorded.
    int Current() const { return current_; }
    // Forgets every state (a counting session starts its history again).
    void Clear();

    // Records a state of a picture the document already shows, after the current one, dropping the
    // redo states. An image snapshot needs an image (copied unless it is the first state, which stays
    // the document's until something needs it); counting steps take none.
    bool Push(const QString& label, const PackedDib* image, HistoryItemKind kind, QPoint origin = {});
    // An edit: the document's picture becomes `picture` (its preview goes) and the history records it
    // under `label` as the newest state (the redo states go). `origin` is the picture's offset against
    // the uncropped image (the document's own when not given): the measurement objects move by its
    // change, now and whenever undo or redo changes it again. False, document and history unchanged,
    // without a picture or before the document's first state is recorded (nothing to go back to).
    bool Commit(const QString& label, std::unique_ptr<PackedDib> picture, std::optional<QPoint> origin = {});
    // Drops the newest state (at least two states); when it was current the document takes the one
    // before.
    bool Pop();

    // The Undo/Redo pane's operations and the Undo and Redo commands.
    bool CanGoBackward() const { return current_ > 0; }
    bool CanGoForward() const { return current_ < int(items_.size()) - 1; }
    bool Backward() { return CanGoBackward() && Choose(current_ - 1); }
    bool Forward() { return CanGoForward() && Choose(current_ + 1); }
    // Makes row `index` current; the current state stays when the state cannot be shown.
    bool Choose(int index);
    bool CanRemove(const std::vector<int>& selectedRows) const;
    // Removes the selected rows (never row 0); an image history puts the state before a removed
    // current one back, a counting history hands the removed step numbers to the window.
    bool Remove(std::vector<int> selectedRows);
    bool CanCopy() const;
    // Opens a copy of the current state's picture (filling a lazy first state first).
    bool Copy();
    // The picture of a row for dragging out, filling a lazy first state; null when it has none.
    std::shared_ptr<const PackedDib> ItemImage(int index);

private:
    bool pushTaking(const QString& label, std::shared_ptr<const PackedDib> image, QPoint origin);
    bool materialiseFirst();
    bool restore(int index);
    void notify() const;

    ImageDocument& document_;
    std::vector<HistoryItem> items_;
    int current_ = -1;
    HistoryOwnerCallbacks callbacks_;
    std::function<void()> changed_;
};
