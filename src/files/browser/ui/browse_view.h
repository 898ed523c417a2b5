#pragma once
// The folder browser's view: the items of the browsed folder as a grid of thumbnails with their
// names, selected with the mouse and keys like a file manager's, sorted, opened, copied, cut,
// pasted, trashed and dragged in and out. Drawing reads the items without the browse lock.

#include "files/browser/browse_layout.h"
#include "files/browser/browse_model.h"
#include "files/browser/file_transfer.h"
#include "platform/command_state.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QPoint>
#include <QRect>

#include <optional>

class BrowserContext;
class QMimeData;

class BrowseView : public QAbstractScrollArea, public ChildCommandTarget {
    Q_OBJECT
public:
    BrowseView(BrowserContext& context, QWidget* parent = nullptr);
    ~BrowseView() override;

    // Loads a folder (empty: nothing shown).
    void LoadFolder(const QString& folder);
    void Refresh();
    void RecalcLayout();
    const BrowseGrid& Grid() const { return grid_; }
    BrowserContext& Context() const { return context_; }

    bool OnCommand(unsigned id);
    std::optional<CommandState> CommandStateOf(unsigned id) const override;

    // The selected items' files in display order; their image files (targets) when images is set.
    QStringList SelectedPaths(bool images) const;
    int SelectedCount() const;
    // Selects the items of the given indices only.
    void SelectOnly(const std::vector<int>& indices);
    // Pastes or drops files into the browsed folder.
    TransferResult PasteFiles(const QStringList& sources, DropEffect effect);
    // What a drop of the data under these keys would do.
    DropEffect DropEffectFor(const QMimeData* data, Qt::KeyboardModifiers keys) const;
    // Sends the selected files to the trash (permanently after a question when permanent).
    void DeleteSelected(bool permanent);
    void UpdateStatusTexts();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool large() const;
    QPoint documentPoint(QPoint client) const;
    // The index of the item whose inner cell holds the point; -1 for none.
    int hitItem(QPoint document) const;
    QRect innerCell(int index) const;
    void select(int index, bool selected);
    void applyBand(bool keepOthers);
    void startFileDrag();
    void copyToClipboard(bool cut);
    void paste(DropEffect forced);
    void openSelected();
    void showProperties();
    void setSortKey(BrowseSortKey key);
    void setDescending(bool descending);
    void setLargeIcons(bool large);
    void onAllLoaded();

    BrowserContext& context_;
    BrowseGrid grid_;
    QBasicTimer checkTimer_;
    QBasicTimer purgeTimer_;
    int checkPeriod_ = 2000;
    bool ready_ = false;
    bool listChanged_ = false;
    bool ownDrag_ = false;
    // Mouse: the press point and whether a band or a drag may start from it.
    QPoint pressPoint_;
    bool banding_ = false;
    bool mayDrag_ = false;
    QPoint bandAnchor_;           // document coordinates
    QPoint bandCurrent_;          // document coordinates
    std::vector<bool> bandStart_; // the selection when the band began (Ctrl adds to it)
};
