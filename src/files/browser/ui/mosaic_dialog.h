#pragma once
// The Mosaic dialog: the open images to lay out (in the order added, the same image possibly more
// than once), the grid (automatic or rows and columns), the page size, spacing, title and footer.
// Its pages open as new image windows.

#include "files/browser/mosaic_layout.h"

#include <QDialog>

#include <vector>

class ImageWindow;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;

class MosaicDialog : public QDialog {
    Q_OBJECT
public:
    MosaicDialog(std::vector<ImageWindow*> candidates, QWidget* parent);

    // Adds candidates (by index) to the selected list; the automatic grid follows.
    void AddCandidates(const std::vector<int>& indices);
    // The pages for the selected images; empty when nothing can be drawn.
    std::vector<QImage> DrawPages() const;
    void accept() override;

    // Kept for the rest of the run, as the last layout chosen.
    static MosaicLayout& Layout();

    // The page setup's outcome (Change...): the paper in thousandths of an inch and the printer's
    // resolution; the page size follows as the printer's size.
    void ApplyPaper(int paperWidthMils, int paperHeightMils, int dotsPerInchX, int dotsPerInchY);
    void SetTitleFont(const QFont& font);
    QFont TitleFontInUse() const { return titleFont_; }

private:
    void updateGrid();
    // Add>> while candidates are selected, Add all>> while there are candidates, Remove while chosen
    // entries are selected, Clear while any is chosen.
    void updateButtons();
    QWidget* makeImagesPage();
    QWidget* makePageSetupPage();
    void useDefaultSize();
    void usePrinterSize();
    void flipQuarterSize();
    void changePaper();
    void chooseFont();
    void showPageSize(QSize size);

    std::vector<ImageWindow*> candidates_;
    std::vector<int> selected_;
    QListWidget* available_;
    QListWidget* chosen_;
    QPushButton* add_ = nullptr;
    QPushButton* addAll_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* clear_ = nullptr;
    QCheckBox* automatic_;
    QSpinBox* rows_;
    QSpinBox* columns_;
    QSpinBox* width_;
    QSpinBox* height_;
    QSpinBox* rowSpacing_;
    QSpinBox* columnSpacing_;
    QLineEdit* title_;
    QLineEdit* footer_;
    QRadioButton* defaultSize_;
    QRadioButton* printerSize_;
    QPushButton* changePaper_;
    QLabel* paperText_;
    QCheckBox* quarterSize_;
    QLabel* fontText_;
    QSize printerPage_; // the printer's page in pixels, at the quarter size when that is on
    bool quarterOn_ = true;
    QFont titleFont_;
};

// Whether an open window can go on a mosaic (it holds an image that is not of deep colour).
bool IsMosaicCandidate(const ImageWindow& view);
// Runs the dialog over the open images and opens its pages; nothing without candidates.
void RunMosaic(QWidget* parent);
