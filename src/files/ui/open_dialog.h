#pragma once
// The Open Image dialog: the library's formats and the mode's own in the filter, several files at
// once, and a preview of the current file with its size.

#include "image/packed_dib.h"

#include <QFileDialog>
#include <QWidget>

class QCheckBox;
class QLabel;

class CBitmapPreview : public QWidget {
    Q_OBJECT
public:
    explicit CBitmapPreview(QWidget* parent = nullptr);
    // Nonzero when a preview image with nonzero width and height was loaded.
    int LoadPreview(const QString& path, bool astronomyMode);
    void DropPreview();
    const PackedDib& image() const { return image_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PackedDib image_;
};

class COpenDlg : public QFileDialog {
    Q_OBJECT
public:
    COpenDlg(bool astronomyMode, QWidget* parent = nullptr);
    CBitmapPreview* preview() const { return preview_; }
    void OnFileNameChange(const QString& path);

private:
    void ShowTexts(const QString& path);
    bool astro_;
    CBitmapPreview* preview_;
    QCheckBox* previewOn_;
    QLabel* name_;
    QLabel* width_;
    QLabel* height_;
};

// Runs the dialog; the chosen files in the dialog's order (empty on Cancel).
QStringList RunOpenImageDialog(QWidget* parent, bool astronomyMode);
