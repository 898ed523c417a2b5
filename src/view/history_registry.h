#pragma once
// The undo history of the image windows: one linear list of states per window (its document here),
// oldest first, with the current state and the redo states after it. A state holds a whole copy of
// the image, or, for a counting session, only a label (the counting steps live with the counting).
// The first state of a window is its image at registration; it is copied only when something needs it
// (a second state, a copy, a drag), so an image that is opened and never changed costs no second copy.
// The registry knows no window: each document carries the callbacks of its owner.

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
    QPoint origin;                          // the window's offset against the uncropped image
    QString label;                          // at most kMaxHistoryLabel characters
};

inline constexpr int kMaxHistoryLabel = 79;

// What the owner of a document does for the history.
struct HistoryOwnerCallbacks {
    // Shows the state of an item; false leaves the owner as it was.
    std::function<bool(const HistoryItem& item, int index)> restoreItem;
    // A copy of the owner's present image (the lazy first state); null when there is none.
    std::function<std::unique_ptr<PackedDib>()> materialise;
    // Opens a copy of an image in a new window.
    std::function<void(const PackedDib& image)> copyOut;
    // Forgets removed counting steps (numbers counted from the state after the first, descending).
    std::function<void(HistoryItemKind kind, const std::vector<int>& steps)> removeSteps;
};

struct HistoryDocument {
    const void* owner = nullptr;
    QString name;
    int current = -1;
    std::vector<HistoryItem> items;
    HistoryOwnerCallbacks callbacks;
};

class HistoryRegistry {
public:
    // Appends a document for the owner; a second registration of the same owner renames it only.
    void RegisterDocument(const QString& name, const void* owner, HistoryOwnerCallbacks callbacks);
    // Forgets the owner's document (the window closes); the shown document becomes none when it was.
    void RemoveDocument(const void* owner);
    const HistoryDocument* Find(const void* owner) const;
    std::size_t DocumentCount() const { return documents_.size(); }

    // Records a new state after the current one, dropping the redo states. An image snapshot needs an
    // image (copied unless it is the document's first state); counting steps take none. Before the
    // second state the first is filled from the owner, while the owner still shows it.
    bool PushItem(const void* owner, const QString& label, const PackedDib* image, HistoryItemKind kind,
                  QPoint origin = {});
    // Records a state whose image the caller hands over (no copy).
    bool PushItemTaking(const void* owner, const QString& label, std::shared_ptr<const PackedDib> image,
                        QPoint origin = {});
    // Drops the newest state (at least two states); when it was current the owner shows the one before.
    bool PopItem(const void* owner);
    // Keeps the owner's present picture as the first state while that is current (before a preview).
    void Preserve(const void* owner);
    // Puts the current state's image back into the owner (a discarded preview).
    bool RestoreCurrent(const void* owner);

    // The document the history pane shows (null: none).
    void ShowDocument(const void* owner);
    const void* ShownOwner() const { return shown_; }
    const HistoryDocument* Shown() const { return Find(shown_); }

    // The shown document's operations (the pane's buttons, clicks and the Undo and Redo commands).
    bool CanGoBackward() const;
    bool CanGoForward() const;
    bool Backward();
    bool Forward();
    // Makes row `index` current; the current state stays when the owner refuses the restore.
    bool Choose(int index);
    bool CanRemove(const std::vector<int>& selectedRows) const;
    // Removes the selected rows (never row 0); an image history restores the state before a removed
    // current one, a counting history hands the removed step numbers to the owner.
    bool Remove(std::vector<int> selectedRows);
    bool CanCopy() const;
    // Opens a copy of the current state's image (filling a lazy first state first).
    bool Copy();
    // The image of a shown row for dragging out, filling a lazy first state; null when it has none.
    std::shared_ptr<const PackedDib> ItemImage(int index);

    // Runs after every change of any document (the pane refills).
    void SetChanged(std::function<void()> changed) { changed_ = std::move(changed); }

private:
    HistoryDocument* findMutable(const void* owner);
    bool materialiseFirst(HistoryDocument& document);
    bool restore(HistoryDocument& document, int index);
    void notify() const;

    std::vector<std::unique_ptr<HistoryDocument>> documents_;
    const void* shown_ = nullptr;
    std::function<void()> changed_;
};
