#pragma once
// The table of counted objects as the result list shows and exports it: columns by the shape fit,
// values in the current unit, and the average row of two objects or more.

#include "sdk/pixwork/pxwk_segm.h"

#include <QString>
#include <QStringList>

#include <vector>

struct CountTable {
    QStringList headers;
    std::vector<QStringList> cells; // one row per object, the label first
    QStringList average;            // empty for fewer than two objects
};

CountTable MakeCountTable(const std::vector<SegmResultRow>& rows, ShapeFit fit, double unitScale);
// Tab-separated text: the header line, a line per row, no line end after the last.
QString CountTableText(const CountTable& table);
// Writes the table and the picture (PNG bytes, may be empty) below it into a workbook; false with
// the path and the cause in `why`.
bool WriteCountWorkbook(const QString& path, const CountTable& table, const QByteArray& png, QString* why);
