#pragma once
// The names Batch Save gives images that have no file yet: one folder, a prefix, a four-digit number
// (a running sequence from a chosen start, or each image's own untitled number) and the type's
// extension.

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

struct BatchNaming {
    QString folder;
    QString prefix;
    QString extension = QStringLiteral("png"); // without the dot
    bool sequence = false;
    int sequenceStart = 1;
};

struct BatchEntry {
    bool needsSaving = false;
    bool hasFile = false;
    std::uint32_t untitledNumber = 0;
};

// Whether a prefix may be part of a file name (none of < > : " / \ | ? *).
bool IsValidBatchPrefix(const QString& prefix);
// "folder/prefix0007.png".
QString BatchFileName(const BatchNaming& naming, std::uint32_t number);
// Per entry: the new path of an image without a file that needs saving; empty for the others (an
// image with a file is rewritten in place).
std::vector<QString> PlanBatchPaths(const std::vector<BatchEntry>& entries, const BatchNaming& naming);
// Whether any entry needs a name (then the dialog asks for the folder).
bool BatchNeedsNames(const std::vector<BatchEntry>& entries);
