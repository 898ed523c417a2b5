#pragma once
// The browser's grid: the cell sizes of the two icon layouts, how many columns and rows a client
// area takes, the cell of an item, hits, and the status-bar texts of the selection.

#include "files/browser/browse_item.h"

#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

// Sizes at 96 dots per inch; ScaleBrowserMetrics scales them for the screen.
struct BrowseMetrics {
    int largeBox = 96;
    int largeMargin = 8;
    int largeText = 24;
    int smallBox = 32;
    int smallMargin = 6;
    int smallBaseWidth = 144;
    int smallExtraWidth = 8;

    QSize LargeCell() const { return {largeBox + 2 * largeMargin, largeText + 2 * largeMargin + largeBox}; }
    QSize SmallCell() const {
        return {smallBaseWidth + 2 * smallMargin + smallExtraWidth, smallBox + 2 * smallMargin};
    }
    QSize Cell(bool large) const { return large ? LargeCell() : SmallCell(); }
    int Margin(bool large) const { return large ? largeMargin : smallMargin; }
    int Box(bool large) const { return large ? largeBox : smallBox; }
};

// The process's metrics, scaled once at start-up.
BrowseMetrics& TheBrowseMetrics();
// Scales every metric with the screen's scaling rule (96 dots per inch unscaled).
void ScaleBrowserMetrics(const std::function<int(int)>& scaleForDpi);

struct BrowseGrid {
    int columns = 0;
    int rows = 0;
    QSize cell;
    QSize Document() const { return {columns * cell.width(), rows * cell.height()}; }
    QRect CellOf(int index) const;
    // The first item of the row at a vertical scroll position.
    int FirstVisible(int scrollY) const;
};

// Columns and rows of n cells in a client area; a vertical scroll bar of scrollBarWidth is left
// room for when the rows overflow the height. At least one column.
BrowseGrid LayOutBrowseGrid(int count, QSize client, QSize cell, int scrollBarWidth);

// The cell shrunk by the layout's margin: what hits and the highlight use.
QRect InnerCell(const QRect& cell, int margin);

// "3/17" with one item selected (its position), else "4, 17" (selected, all).
QString BrowseCountText(const std::vector<std::shared_ptr<BrowseItem>>& items);
// The one selected file's name (a link's with its target after " --> "); empty otherwise.
QString BrowseSelectionText(const std::vector<std::shared_ptr<BrowseItem>>& items);
// "Waiting..." while a selected item loads, "w x h" when all selected have one size, else empty.
QString BrowseImageText(const std::vector<std::shared_ptr<BrowseItem>>& items, const QString& times);
