#pragma once
// The strip of open images: one cell for every open still-image window with a fitted picture of its
// image and its name. Its selection feeds the composite jobs and Batch Save; Delete closes the
// selected windows (it never deletes a file); the files of the selected images can be copied and
// dragged out. Live camera windows have no cell.

#include "platform/command_state.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

class ImageWindow;
class ModuleHost;
class QMdiSubWindow;

class StripView : public QAbstractScrollArea, public ChildCommandTarget {
    Q_OBJECT
public:
    StripView(ModuleHost& host, QWidget* parent = nullptr);
    ~StripView() override;

    // The strip while it exists.
    static StripView* Instance();

    // The picture size (128 at 96 dots per inch) and the cell size.
    int PictureSize() const { return pictureSize_; }
    QSize CellSize() const;

    // Brings the cells up to the open-view list; an image window's cell is redrawn from its image.
    void Synchronize();
    void UpdateItem(ImageWindow& view);
    void RemoveView(ImageWindow& view);

    int CellCount() const { return int(cells_.size()); }
    ImageWindow* ViewAt(int index) const;
    // The picture a cell shows, fitted into the picture box.
    QImage PictureAt(int index);
    void SetSelected(int index, bool selected);
    bool IsSelected(int index) const;
    std::vector<ImageWindow*> SelectedViews(bool inSelectionOrder = false) const;
    // The files of the selected views that have one (untitled images are left out).
    QStringList SelectedFiles() const;

    // Shows a folder in the folder browser (Browse Containing Folder).
    void SetFolderBrowser(std::function<void(const QString& folder)> browse) {
        browseFolder_ = std::move(browse);
    }
    void UpdateStatusText();

    bool OnCommand(unsigned id);
    std::optional<CommandState> CommandStateOf(unsigned id) const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Cell {
        ImageWindow* view = nullptr;
        bool selected = false;
        int stamp = 0;
        QImage picture; // made when first drawn; dropped when the view's image changes
    };
    void recalcLayout();
    int hitCell(QPoint client) const;
    QRect cellRect(int index) const;
    void closeViews(bool selected);

    ModuleHost& host_;
    std::vector<Cell> cells_;
    int pictureSize_;
    int margin_;
    int columns_ = 1;
    int counter_ = 0;
    QPoint pressPoint_;
    bool mayDrag_ = false;
    bool selfDrag_ = false; // the strip's own file drag is running
    std::function<void(const QString&)> browseFolder_;
};
