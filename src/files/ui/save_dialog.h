#pragma once
// Save As: the system's save dialog (a file dialog whose types are exactly the formats that can
// store the image, with an Option button for the chosen format) and ShowSaveAsDialog around it.

#include "image/packed_dib.h"
#include "files/save_as.h"
#include "sdk/imagefile/fotrix.h"

#include <QFileDialog>

#include <functional>
#include <vector>

class QPushButton;

// The TFT and FITS option dialogs, supplied by their owners; each returns true on OK.
struct SaveOptionDialogs {
    std::function<bool(QWidget* parent, int* compression, int* ratio)> tft;
    std::function<bool(QWidget* parent, int bitsPerChannel, int* compression, int* stretch)> fits;
};
SaveOptionDialogs& TheSaveOptionDialogs();

class CSaveDlg : public QFileDialog {
    Q_OBJECT
public:
    CSaveDlg(int bitsPerChannel, const QString& initialName, std::vector<SaveTypeEntry> entries,
             bool astronomyMode, QWidget* parent = nullptr);

    int GetSelectedFormat() const;
    QString RenameForType() const;
    void SelectInitialType(const QString& defaultExtension);
    QString currentName() const;
    QPushButton* optionButton() const { return option_; }

    int formatId = 0;
    EncoderOptionRecord encoderOptions{};
    int tftCompress = 1;
    int tftCompressRatio = 100;
    int valueOne = 1;
    int fitsCompression = 0;
    int fitsStretch = 1;

    void OnTypeChange();
    void OnOptions();

protected:
    void accept() override;

private:
    int SelectedIndex() const;

    int bits_;
    bool astro_;
    std::vector<SaveTypeEntry> entries_;
    QStringList labels_;
    QPushButton* option_ = nullptr;
};

// Whether OK must ask before replacing the file.
bool NeedsReplaceQuestion(const QString& path, const EncoderOptionRecord& options);

// Runs the dialog for an image; on OK fills the record's choices and the path. 1 on OK, 0 otherwise.
int ShowSaveAsDialog(QWidget* parent, const PackedDib& image, QString& path, ImageFileInfo& record,
                     bool astronomyMode);
