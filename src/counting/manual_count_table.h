#pragma once
// The table a manual count hands on (clipboard text, workbook): a row per category with its name,
// mark count and share of all marks, and a total row when two categories or more hold marks.

#include "counting/manual_count_sets.h"

#include <QString>
#include <QStringList>

#include <vector>

struct ManualCountTable {
    QStringList headers;           // type, count, percentage
    std::vector<QStringList> rows; // name, count, percentage (empty while no marks exist)
    QStringList total;             // empty unless the total is not 0 and two categories exist
};

ManualCountTable MakeManualCountTable(const std::vector<CountCategory>& categories);
// "12.50%" of the marks; empty while the total is 0.
QString MarkShareText(std::size_t count, std::size_t total);
std::size_t TotalMarks(const std::vector<CountCategory>& categories);
// The category's name, or the "unnamed" text.
QString CategoryDisplayName(const CountCategoryTemplate& category);
// Tab-separated lines ending in CR LF; the total line has no line end.
QString ManualCountText(const ManualCountTable& table);
// False with the path and the cause in `why`.
bool WriteManualCountWorkbook(const QString& path, const ManualCountTable& table, QString* why);
