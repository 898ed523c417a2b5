/*
 * Computes where the browser's cells lie and what the status bar says about the selection. The
 * cell sizes come from one shared set of metrics; LayOutBrowseGrid turns them, the item count and
 * the client area into columns and rows, and the grid then maps an index to its cell and a scroll
 * position to an index. The text functions walk the item list once and read the flags and pictures
 * as they are at that moment.
 */
#include "files/browser/browse_layout.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

BrowseMetrics& TheBrowseMetrics() {
    static BrowseMetrics metrics;
    return metrics;
}

// Scales from fresh defaults instead of the current values, so a second call replaces the first
// scaling and does not multiply it.
void ScaleBrowserMetrics(const std::function<int(int)>& scale) {
    const BrowseMetrics base;
    BrowseMetrics& m = TheBrowseMetrics();
    m.largeBox = scale(base.largeBox);
    m.largeMargin = scale(base.largeMargin);
    m.largeText = scale(base.largeText);
    m.smallBox = scale(base.smallBox);
    m.smallMargin = scale(base.smallMargin);
    m.smallBaseWidth = scale(base.smallBaseWidth);
    m.smallExtraWidth = scale(base.smallExtraWidth);
}

QRect BrowseGrid::CellOf(int index) const {
    if (columns <= 0)
        return {};
    const int c = index % columns;
    const int r = index / columns;
    return {c * cell.width(), r * cell.height(), cell.width(), cell.height()};
}

int BrowseGrid::FirstVisible(int scrollY) const {
    if (cell.height() <= 0)
        return 0;
    // The integer division comes first, to land on the start of a row: at scroll 300 with cells
    // 136 high and 5 columns, 300 / 136 = 2 and the result is 10.
    return std::max(0, scrollY / cell.height() * columns);
}

BrowseGrid LayOutBrowseGrid(int count, QSize client, QSize cell, int scrollBarWidth) {
    BrowseGrid grid;
    grid.cell = cell;
    if (count <= 0 || cell.width() <= 0 || cell.height() <= 0)
        return grid;
    auto rowsFor = [count](int columns) { return (count + columns - 1) / columns; };
    grid.columns = std::max(1, client.width() / cell.width());
    grid.rows = rowsFor(grid.columns);
    // The second layout can only have as many or fewer columns, so the rows still overflow and no
    // third try is needed. With 20 cells of 112 x 136 in 460 x 400 and a bar of 17, 4 columns make
    // 5 rows, 680 high; 443 / 112 then gives 3 columns and 7 rows.
    if (grid.rows * cell.height() > client.height()) {
        grid.columns = std::max(1, (client.width() - scrollBarWidth) / cell.width());
        grid.rows = rowsFor(grid.columns);
    }
    return grid;
}

QRect InnerCell(const QRect& cell, int margin) {
    return cell.adjusted(margin, margin, -margin, -margin);
}

QString BrowseCountText(const std::vector<std::shared_ptr<BrowseItem>>& items) {
    int selected = 0;
    int position = 0;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i]->IsSelected()) {
            ++selected;
            position = int(i) + 1;
        }
    if (selected == 1)
        return QStringLiteral("%1/%2").arg(position).arg(items.size());
    return QStringLiteral("%1, %2").arg(selected).arg(items.size());
}

QString BrowseSelectionText(const std::vector<std::shared_ptr<BrowseItem>>& items) {
    const BrowseItem* one = nullptr;
    for (const auto& item : items)
        if (item->IsSelected()) {
            // A second selected item ends the search, since the text describes a single file.
            if (one)
                return {};
            one = item.get();
        }
    if (!one)
        return {};
    QString text = one->FileName();
    if (!one->target.isEmpty()) {
        const QFileInfo link(one->path);
        const QFileInfo target(one->target);
        const bool sameFolder = link.absolutePath().compare(target.absolutePath(), Qt::CaseInsensitive) == 0;
        text += QStringLiteral(" --> ") +
                (sameFolder ? target.fileName() : QDir::toNativeSeparators(one->target));
    }
    return text;
}

QString BrowseImageText(const std::vector<std::shared_ptr<BrowseItem>>& items, const QString& times) {
    const BrowseItem* first = nullptr;
    for (const auto& item : items) {
        if (!item->IsSelected())
            continue;
        // Tested before the sizes: after a Reset the item still reports its old size, and one
        // never loaded reports 0 x 0.
        if (!item->IsReady())
            return QStringLiteral("Waiting...");
        if (!first)
            first = item.get();
        else if (item->ImageWidth() != first->ImageWidth() || item->ImageHeight() != first->ImageHeight())
            return {};
    }
    if (!first)
        return {};
    return QStringLiteral("%1 %2 %3").arg(first->ImageWidth()).arg(times).arg(first->ImageHeight());
}
