#pragma once
// What the automatic-naming pages and dialogs offer and check: the save-format labels
// ("tif (TIFF)"), the name styles and subfolder rules, the sample path, and the checks on OK.

#include <QDateTime>
#include <QString>
#include <QStringList>

// The image-file library's formats that keep the captured picture with its metadata, as
// "extension (name)"; then "fit (FITS)" in the astronomy mode, or "bmp (BMP)" outside it when the
// BMP entry is switched on.
QStringList SaveFormatLabels(bool astronomy, bool keepBmp);
// The one type a RAW capture is saved as: "fit (FITS)" in the astronomy mode, else "dng (DNG)".
QStringList RawSaveFormatLabels(bool astronomy);
// The image-file library's format id of a label's extension; 0 when it has none.
int FormatIdOfLabel(const QString& label);
// The label that starts with the extension (the last when several do); 0 when none does.
int LabelIndexForExtension(const QStringList& labels, const QString& extension);

// The six time-stamp styles (0..5) and the sequence-number style's text (6).
QStringList NameStyleLabels(const QString& sequenceLabel);
// The subfolder rules of the mode, translated (microscope 0..2, astronomy 0..7).
QStringList SubfolderLabels(bool astronomy);

// The sample path: folder (surrounding blanks removed) plus the mode's subfolder plus "prefix
// stem.extension"; the stem is the sequence number as four digits for style 6, else the time stamp of `now`.
struct NamingSampleInput {
    QString folder;
    bool astronomy = false;
    int subfolder = 0;
    QString target; // the astronomy subfolders' target
    int nameStyle = 0;
    unsigned sequenceStart = 1;
    QString prefix;
    QString extension;
    QDateTime now;
};
QString NamingSamplePath(const NamingSampleInput& input);

// The shared checks on OK, in their order; the first that fails is the answer.
enum class NamingProblem { None, EmptyFolder, InvalidFolder, InvalidPrefix };
// The folder qualified to an absolute path goes to *qualified.
NamingProblem CheckNaming(const QString& folderText, const QString& prefix, QString* qualified);
// The message key of a problem ("ids_emptydir", "ids_invaliddir", "ids_filenr").
const char* NamingProblemKey(NamingProblem problem);
