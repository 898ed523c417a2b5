#pragma once
// The dialogs and boxes of the file commands. The defaults are the real dialogs; tests replace them
// to drive the commands without a user.

#include "image/packed_dib.h"
#include "sdk/imagefile/image_file_info.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

struct FileCommandDialogs {
    std::function<QStringList(QWidget* parent, bool astronomyMode)> chooseOpenFiles;
    // Fills the path and the record's format choices; false on Cancel.
    std::function<bool(QWidget* parent, const PackedDib& image, QString* path, ImageFileInfo* record)>
        chooseSaveAs;
    // The quick-save rename step: the name without extension; false on Cancel.
    std::function<bool(QString* name, const QString& extension)> quickSaveRename;
    // A Yes/No/Cancel question: 1 Yes, 2 No, 3 Cancel.
    std::function<int(const QString& question, bool withCancel)> ask;
    std::function<void(const QString& text)> warn;
    // An information box (a file that is not there).
    std::function<void(const QString& text)> inform;
};
FileCommandDialogs& TheFileCommandDialogs();

// Shows a warning through the installed box, if any.
void WarnFileCommand(const QString& text);
