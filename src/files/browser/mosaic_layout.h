#pragma once
// Mosaic pages: several images laid out in a grid of cells on pages of a fixed size, each image
// fitted into its cell above its file name, a title at the top, the page number and a footer at the
// bottom. Each page is a 24-bit picture of its own.

#include "image/packed_dib.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>
#include <vector>

struct MosaicLayout {
    int pageWidth = 1024;
    int pageHeight = 1280;
    int columnSpacing = 10;
    int rowSpacing = 10;
    QString title = QStringLiteral("Title");
    QString footer;
};

// The automatic grid for n images: floor(sqrt(n)) + 1 columns and as many rows as needed.
void AutoMosaicGrid(int count, int* rows, int* columns);

struct MosaicPlan {
    int rows = 1;
    int columns = 1;
    // Cell rectangles, page by page; images are placed in order, rows x columns a page.
    std::vector<std::vector<QRect>> pages;
};
// The pages and cells for count images (the grid chosen automatically when asked); nothing for no
// image, or when a cell would be narrower or lower than one pixel.
std::optional<MosaicPlan> PlanMosaic(int count, bool automatic, int rows, int columns,
                                     const MosaicLayout& layout, int titleHeight);

struct MosaicImage {
    QString name;
    QImage picture;
};
// Draws the pages; empty when there is nothing to draw or a cell is under one pixel.
std::vector<QImage> DrawMosaicPages(const std::vector<MosaicImage>& images, bool automatic, int rows,
                                    int columns, const MosaicLayout& layout, const QFont& titleFont);
// The page size in pixels for a printer's paper given in thousandths of an inch at its resolution,
// a quarter of it each way when asked (truncated).
QSize MosaicPrinterPageSize(int paperWidthMils, int paperHeightMils, int dotsPerInchX, int dotsPerInchY,
                            bool quarter);
// The printer size after "Use 1/4 Size" flips: multiplied by 4 when it was on, divided by 4 when off.
QSize MosaicQuarterFlip(QSize printerSize, bool wasQuarter);

// "Pg.   2/2"
QString MosaicPageNumberText(int page, int pages);
