#pragma once
// The File commands of the image windows: Open, Save, Save As and Quick Save, the frame commands of
// SER windows, reading a file into a new window, and the question when a modified window closes.
// The image windows know nothing of file formats; this glue gives them the file code.

#include "image/packed_dib.h"
#include "sdk/imagefile/image_file_info.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class CMainFrame;
class CScopeFrame;
class CScopeView;
class QWidget;
class SerFile;

// The dialogs of the file roads. The defaults are the real dialogs; tests replace them to drive the
// roads without a user.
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

// What a window's file road keeps beside the view: the record it was read with (Save in place
// writes with it), the TFT variant found, and the open SER file of a SER window.
struct ViewFileState {
    ImageFileInfo record{};
    int tftCompress = 0;
    std::unique_ptr<SerFile> ser;
    ViewFileState();
    ~ViewFileState();
};
// The state of a view, made on first use and dropped with the view.
ViewFileState& FileStateOf(CScopeView& view);

// The writers and questions of the write step for one view.
struct SaveEnvironment;
SaveEnvironment MakeSaveEnvironment(const CScopeView& view);

// Installs the open step of new image windows, the close question of modified ones and the save
// roads of the views.
void InstallFileCommands();

// Reads a file into a new image window's view; a file that cannot be read says so with its path
// and its window goes again.
void OpenFileIntoFrame(CScopeFrame& frame, const QString& path);

// The file commands of the active image window (or of none, for Open); false for any other id.
// openPath opens one chosen file as the document-open entry does.
bool RunFileCommand(CMainFrame& main, unsigned id, const std::function<void(const QString&)>& openPath);

// The roads themselves, for the commands and the close question.
bool SaveInPlace(CScopeView& view);
bool SaveImageAs(CScopeView& view);
bool QuickSave(CScopeView& view);
// Next (1), previous (SerFile::kPrevious) or a 1-based slider position p as -p.
void StepSerFrame(CScopeView& view, int move);
bool DeleteSerFrame(CScopeView& view);
