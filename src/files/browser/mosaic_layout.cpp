/*
 * Computes the cell rectangles of every page first, then paints the images into them in order.
 * DrawMosaicPages passes the title font's line height to PlanMosaic, so the space kept free at the
 * top and bottom matches the text drawn there. The last functions convert page sizes for printing
 * and are independent of the drawing.
 */
#include "files/browser/mosaic_layout.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

// Five images give floor(2.23) + 1 = 3 columns and (5 + 2) / 3 = 2 rows. The grid holds at least
// count cells, so an automatic plan has a single page.
void AutoMosaicGrid(int count, int* rows, int* columns) {
    *columns = int(std::floor(std::sqrt(double(std::max(count, 0))))) + 1;
    *rows = std::max(1, (count + *columns - 1) / *columns);
}

std::optional<MosaicPlan> PlanMosaic(int count, bool automatic, int rows, int columns,
                                     const MosaicLayout& layout, int titleHeight) {
    if (count <= 0)
        return std::nullopt;
    MosaicPlan plan;
    if (automatic)
        AutoMosaicGrid(count, &plan.rows, &plan.columns);
    else {
        plan.rows = std::max(1, rows);
        plan.columns = std::max(1, columns);
    }
    const int perPage = plan.rows * plan.columns;
    // Rounded up: 5 images in a fixed 2 x 2 grid need (5 + 3) / 4 = 2 pages, the second with one
    // cell.
    const int pageCount = (count + perPage - 1) / perPage;
    const int h = layout.columnSpacing;
    const int v = layout.rowSpacing;
    // Each row has one gap more than it has columns. With the default layout and 3 columns, w =
    // (1024 - 40) / 3 = 328.
    const int w = (layout.pageWidth - (plan.columns + 1) * h) / plan.columns;
    // Two title heights leave room for the text lines at the top and bottom; of the further 20
    // pixels, 10 lie above the cells.
    const int c = (layout.pageHeight - 2 * titleHeight - (plan.rows + 1) * v - 20) / plan.rows;
    if (w < 1 || c < 1)
        return std::nullopt; // cells under one pixel make no picture
    for (int page = 0, placed = 0; page < pageCount; ++page) {
        std::vector<QRect> cells;
        for (int j = 0; j < perPage && placed < count; ++j, ++placed) {
            const int col = j % plan.columns;
            const int row = j / plan.columns;
            const int left = w * col + (col + 1) * h;
            const int right = (col + 1) * (w + h);
            const int top = (row + 1) * v + titleHeight + c * row + 10;
            const int bottom = titleHeight + (row + 1) * (c + v) + 10;
            // QRect takes inclusive corners, hence the - 1: with w = 328 and h = 10 the first cell
            // spans 10 to 337, which is 328 pixels.
            cells.push_back(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
        }
        plan.pages.push_back(std::move(cells));
    }
    return plan;
}

QString MosaicPageNumberText(int page, int pages) {
    return QStringLiteral("Pg.   %1/%2").arg(page).arg(pages);
}

namespace {

// The picture fitted into the rectangle, keeping its aspect ratio, centred.
QRect FitInto(QSize picture, const QRect& box) {
    if (picture.isEmpty() || box.isEmpty())
        return {};
    QSize size = picture.scaled(box.size(), Qt::KeepAspectRatio);
    // A very flat or narrow picture can scale to zero: 1000 x 1 in a box 328 wide becomes 328 x 0,
    // and is kept visible as 328 x 1.
    size = size.expandedTo(QSize(1, 1));
    return QRect(box.left() + (box.width() - size.width()) / 2,
                 box.top() + (box.height() - size.height()) / 2, size.width(), size.height());
}

} // namespace

std::vector<QImage> DrawMosaicPages(const std::vector<MosaicImage>& images, bool automatic, int rows,
                                    int columns, const MosaicLayout& layout, const QFont& titleFont) {
    const QFontMetrics metrics(titleFont);
    const std::optional<MosaicPlan> plan =
        PlanMosaic(int(images.size()), automatic, rows, columns, layout, metrics.height());
    std::vector<QImage> pages;
    if (!plan)
        return pages;
    const int count = int(plan->pages.size());
    // Runs on across pages; the plan has exactly one cell per image, so it stays within the list.
    std::size_t next = 0;
    for (int p = 0; p < count; ++p) {
        QImage page(layout.pageWidth, layout.pageHeight, QImage::Format_RGB888);
        // One page that cannot be allocated discards the whole result, so callers never get a
        // partial set.
        if (page.isNull())
            return {};
        page.fill(Qt::white);
        QPainter painter(&page);
        painter.setFont(titleFont);
        painter.setPen(Qt::black);
        const QRect whole(0, 0, layout.pageWidth, layout.pageHeight);
        painter.drawText(whole, Qt::AlignTop | Qt::AlignHCenter, layout.title);
        for (const QRect& cell : plan->pages[std::size_t(p)]) {
            const MosaicImage& image = images[next++];
            // The bottom text line of the cell is kept for the name. A cell no taller than that
            // line leaves an empty box, and only the name is drawn.
            const QRect picture = FitInto(image.picture.size(), cell.adjusted(0, 0, 0, -metrics.height()));
            if (!picture.isEmpty())
                painter.drawImage(picture, image.picture);
            painter.drawText(cell, Qt::AlignBottom | Qt::AlignHCenter, image.name);
        }
        painter.drawText(whole, Qt::AlignBottom | Qt::AlignRight, MosaicPageNumberText(p + 1, count));
        painter.drawText(whole, Qt::AlignBottom | Qt::AlignHCenter, layout.footer);
        painter.end();
        pages.push_back(std::move(page));
    }
    return pages;
}

QSize MosaicPrinterPageSize(int paperWidthMils, int paperHeightMils, int dotsPerInchX, int dotsPerInchY,
                            bool quarter) {
    // 64-bit so that the products below cannot overflow. Paper 8500 wide at 600 dots gives 8500 *
    // 600 / 1000 = 5100, or 1275 for a quarter.
    const std::int64_t q = quarter ? 4 : 1;
    return {int(std::int64_t(paperWidthMils) * dotsPerInchX / 1000 / q),
            int(std::int64_t(paperHeightMils) * dotsPerInchY / 1000 / q)};
}

QSize MosaicQuarterFlip(QSize printerSize, bool wasQuarter) {
    // Divided per side because QSize's own division rounds. Truncation makes the flip lossy: 5102
    // becomes 1275, and flipping back gives 5100.
    return wasQuarter ? printerSize * 4 : QSize(printerSize.width() / 4, printerSize.height() / 4);
}
