/*
 * Lets the user pick open images, set a grid and a page, and turns the result into new image
 * windows. RunMosaic gathers the candidates and runs the dialog; the Add, Remove and Clear buttons
 * edit selected_, a list of indices into candidates_ that chosen_ mirrors row by row. On OK,
 * accept calls DrawPages, which stores the page settings in the shared Layout, has the pages drawn
 * and hands them back to be opened. The printer's page size is kept apart in printerPage_, so it
 * survives a switch to the default size and back.
 */
#include "files/browser/ui/mosaic_dialog.h"

#include "document/image_document.h"
#include "document/image_window.h"
#include "document/new_image_window.h"
#include "files/browser/thumbnail_making.h"
#include "image/dib_convert.h"
#include "sdk/lngx/lngx.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The file name without its folder, or the document's title while it has no path. It serves both
// as the list entry and as the name passed along with the picture for drawing.
QString NameOf(const ImageWindow& view) {
    const QString path = view.Document().Path();
    return path.isEmpty() ? view.Document().Title() : QFileInfo(path).fileName();
}

// Drawn from the same 24-bit copy the strip and the browser draw from: 16 bits there are grey
// samples, never 5-5-5 colour.
QImage PictureOf(const ImageWindow& view) {
    const PackedDib* image = view.Document().Image();
    return image ? PackedDibToQImage(ThumbnailSource(*image)) : QImage();
}

QFont TitleFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // A size set in pixels makes pointSizeF() return -1, which is why SetTitleFont has a second
    // way to work out the points.
    font.setPixelSize(16);
    return font;
}

QSpinBox* Spin(QWidget* parent, int lo, int hi, int value, const char* name) {
    auto* spin = new QSpinBox(parent);
    spin->setRange(lo, hi);
    spin->setValue(value);
    spin->setObjectName(QLatin1String(name));
    return spin;
}

} // namespace

// Besides deep colour, this refuses live windows and those for which NameOf finds neither a file
// name nor a title, as they would give a blank list entry.
bool IsMosaicCandidate(const ImageWindow& view) {
    const PackedDib* image = view.Document().Image();
    return view.HasImage() && image && !IsLiveKind(view.Kind()) && !dib_is_deep_color(image->bitCount()) &&
           !NameOf(view).isEmpty();
}

// One object shared by every dialog of the run. The constructor fills the spin boxes and text
// fields from it; showPageSize and DrawPages write to it.
MosaicLayout& MosaicDialog::Layout() {
    static MosaicLayout layout;
    return layout;
}

MosaicDialog::MosaicDialog(std::vector<ImageWindow*> candidates, QWidget* parent)
    : QDialog(parent), candidates_(std::move(candidates)), available_(new QListWidget(this)),
      chosen_(new QListWidget(this)), automatic_(new QCheckBox(lngx_string("ids_auto"), this)),
      rows_(Spin(this, 1, 100000, 1, "1502")), columns_(Spin(this, 1, 100000, 1, "1503")),
      width_(Spin(this, 16, 20000, Layout().pageWidth, "1505")),
      height_(Spin(this, 16, 20000, Layout().pageHeight, "1506")),
      rowSpacing_(Spin(this, 0, 1000, Layout().rowSpacing, "1515")),
      columnSpacing_(Spin(this, 0, 1000, Layout().columnSpacing, "1516")), title_(new QLineEdit(this)),
      footer_(new QLineEdit(this)), defaultSize_(new QRadioButton(lngx_string("ids_defaultsize"), this)),
      printerSize_(new QRadioButton(lngx_string("ids_printersize"), this)),
      changePaper_(new QPushButton(lngx_string("ids_pagechange"), this)), paperText_(new QLabel(this)),
      quarterSize_(new QCheckBox(lngx_string("ids_quartersize"), this)), fontText_(new QLabel(this)),
      printerPage_(Layout().pageWidth, Layout().pageHeight), titleFont_(TitleFont()) {
    setWindowTitle(lngx_string("ids_mosaicimages"));
    available_->setObjectName(QStringLiteral("1441"));
    available_->setAccessibleName(lngx_string("ids_availableimages"));
    available_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    chosen_->setObjectName(QStringLiteral("1440"));
    chosen_->setAccessibleName(lngx_string("ids_selectedimages"));
    chosen_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    automatic_->setObjectName(QStringLiteral("1504"));
    automatic_->setChecked(true);
    title_->setText(Layout().title);
    footer_->setText(Layout().footer);
    // Rows are added in the order of candidates_, so a row number in available_ is also an index
    // into candidates_. The Add buttons rely on this; sorting the list would break it.
    for (ImageWindow* view : candidates_)
        available_->addItem(NameOf(*view));
    // Preselects the second entry. With a single candidate nothing is selected, and Add starts out
    // disabled.
    if (available_->count() > 1)
        available_->item(1)->setSelected(true);

    auto* tabs = new QTabWidget(this);
    tabs->addTab(makeImagesPage(), lngx_string("ids_mosaicimagelist"));
    tabs->addTab(makePageSetupPage(), lngx_string("ids_mosaicpage"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
    updateGrid();
}

QWidget* MosaicDialog::makeImagesPage() {
    auto* page = new QWidget(this);
    auto button = [this, page](const char* id, const char* key, auto run) {
        auto* b = new QPushButton(lngx_string(key), page);
        b->setObjectName(QLatin1String(id));
        // Qt runs slots in the order they were connected, so the button's own work is done before
        // updateButtons looks at the lists.
        connect(b, &QPushButton::clicked, this, run);
        connect(b, &QPushButton::clicked, this, [this] { updateButtons(); });
        return b;
    };
    auto* add = button("1437", "ids_mosaicadd", [this] {
        // The rows are collected before anything is added, because AddCandidates clears the
        // selection being read here.
        std::vector<int> indices;
        for (int i = 0; i < available_->count(); ++i)
            if (available_->item(i)->isSelected())
                indices.push_back(i);
        AddCandidates(indices);
    });
    auto* addAll = button("1445", "ids_addall", [this] {
        std::vector<int> indices;
        for (int i = 0; i < available_->count(); ++i)
            indices.push_back(i);
        AddCandidates(indices);
    });
    auto* remove = button("1438", "ids_remove", [this] {
        // Runs from the last row down, so that a removal doesn't shift rows still to be visited:
        // with rows 1 and 3 selected, 3 goes first and 1 is still row 1. takeItem hands over
        // ownership, hence the delete, and selected_ loses the same position to stay in step with
        // chosen_.
        for (int i = chosen_->count() - 1; i >= 0; --i)
            if (chosen_->item(i)->isSelected()) {
                delete chosen_->takeItem(i);
                selected_.erase(selected_.begin() + i);
            }
        updateGrid();
    });
    auto* clear = button("1439", "ids_clear", [this] {
        chosen_->clear();
        selected_.clear();
        // updateGrid leaves the spin boxes alone when nothing is chosen, so the grid is put back
        // to 1 by 1 here.
        rows_->setValue(1);
        columns_->setValue(1);
    });
    // The members must be set before the selection signals are connected and updateButtons is
    // called, since it uses all four pointers and they start as null.
    add_ = add;
    addAll_ = addAll;
    remove_ = remove;
    clear_ = clear;
    connect(available_, &QListWidget::itemSelectionChanged, this, [this] { updateButtons(); });
    connect(chosen_, &QListWidget::itemSelectionChanged, this, [this] { updateButtons(); });
    updateButtons();
    // The buttons stand centred between the lists; the lists take every spare pixel, their
    // captions only their own line.
    auto* buttons = new QVBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {add, addAll, remove, clear})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto* lists = new QGridLayout(page);
    lists->addWidget(new QLabel(lngx_string("ids_availableimages"), page), 0, 0);
    lists->addWidget(new QLabel(lngx_string("ids_selectedimages"), page), 0, 2);
    lists->addWidget(available_, 1, 0);
    lists->addLayout(buttons, 1, 1);
    lists->addWidget(chosen_, 1, 2);
    lists->setRowStretch(1, 1);
    lists->setColumnStretch(0, 1);
    lists->setColumnStretch(2, 1);
    return page;
}

QWidget* MosaicDialog::makePageSetupPage() {
    auto* page = new QWidget(this);
    defaultSize_->setObjectName(QStringLiteral("1507"));
    printerSize_->setObjectName(QStringLiteral("1508"));
    changePaper_->setObjectName(QStringLiteral("1509"));
    paperText_->setObjectName(QStringLiteral("1510"));
    quarterSize_->setObjectName(QStringLiteral("1511"));
    fontText_->setObjectName(QStringLiteral("1512"));
    auto* fontButton = new QPushButton(lngx_string("ids_fontbutton"), page);
    fontButton->setObjectName(QStringLiteral("1074"));
    // Matches the initial value of quarterOn_; the two must agree from the start.
    quarterSize_->setChecked(true);
    printerSize_->setChecked(true);
    // clicked is emitted for the user's clicks but not by setChecked, so the handlers can set
    // these buttons themselves without being called again.
    connect(defaultSize_, &QRadioButton::clicked, this, [this] { useDefaultSize(); });
    connect(printerSize_, &QRadioButton::clicked, this, [this] { usePrinterSize(); });
    connect(changePaper_, &QPushButton::clicked, this, [this] { changePaper(); });
    connect(quarterSize_, &QCheckBox::clicked, this, [this] { flipQuarterSize(); });
    connect(fontButton, &QPushButton::clicked, this, [this] { chooseFont(); });
    connect(automatic_, &QCheckBox::toggled, this, [this] { updateGrid(); });

    auto* form = new QFormLayout(page);
    form->addRow(automatic_);
    form->addRow(lngx_string("ids_rows"), rows_);
    form->addRow(lngx_string("ids_columns"), columns_);
    form->addRow(defaultSize_);
    form->addRow(printerSize_);
    auto* paper = new QHBoxLayout;
    paper->addWidget(changePaper_);
    paper->addWidget(paperText_, 1);
    form->addRow(paper);
    form->addRow(quarterSize_);
    form->addRow(lngx_string("ids_width"), width_);
    form->addRow(lngx_string("ids_height"), height_);
    auto* font = new QHBoxLayout;
    font->addWidget(fontButton);
    font->addWidget(fontText_, 1);
    form->addRow(font);
    form->addRow(lngx_string("ids_title"), title_);
    form->addRow(lngx_string("ids_footer"), footer_);
    form->addRow(lngx_string("ids_rowspacing"), rowSpacing_);
    form->addRow(lngx_string("ids_colspacing"), columnSpacing_);
    // Called directly, since checking the button in code emits no clicked signal. It shows
    // printerPage_, which began as the page size kept in Layout, and locks the width and height
    // fields.
    usePrinterSize();
    SetTitleFont(titleFont_);
    return page;
}

void MosaicDialog::showPageSize(QSize size) {
    width_->setValue(size.width());
    height_->setValue(size.height());
    // Read back from the spin boxes rather than taken from size, because they clamp to 16..20000:
    // a width of 25000 is stored as 20000.
    Layout().pageWidth = width_->value();
    Layout().pageHeight = height_->value();
}

// Shows 1024 by 1280 as a starting point and opens both fields for editing. What is typed there
// reaches Layout only when DrawPages runs. printerPage_ is left untouched for usePrinterSize.
void MosaicDialog::useDefaultSize() {
    defaultSize_->setChecked(true);
    showPageSize(QSize(1024, 1280));
    changePaper_->setEnabled(false);
    quarterSize_->setEnabled(false);
    width_->setEnabled(true);
    height_->setEnabled(true);
}

void MosaicDialog::usePrinterSize() {
    printerSize_->setChecked(true);
    showPageSize(printerPage_);
    // The size follows from the paper in this mode, so it can be changed only through the paper
    // and quarter-size controls.
    width_->setEnabled(false);
    height_->setEnabled(false);
    changePaper_->setEnabled(true);
    quarterSize_->setEnabled(true);
}

void MosaicDialog::flipQuarterSize() {
    // MosaicQuarterFlip is given the state from before the click, so quarterOn_ may change only
    // after this call. The check box is then set from quarterOn_, which is the value that counts.
    printerPage_ = MosaicQuarterFlip(printerPage_, quarterOn_);
    quarterOn_ = !quarterOn_;
    quarterSize_->setChecked(quarterOn_);
    showPageSize(printerPage_);
}

void MosaicDialog::ApplyPaper(int paperWidthMils, int paperHeightMils, int dotsPerInchX, int dotsPerInchY) {
    printerPage_ =
        MosaicPrinterPageSize(paperWidthMils, paperHeightMils, dotsPerInchX, dotsPerInchY, quarterOn_);
    showPageSize(printerPage_);
    // Shown in thousandths of an inch: Letter paper, 8.5 by 11 inches, reads "8500 x 11000".
    paperText_->setText(QStringLiteral("%1 x %2").arg(paperWidthMils).arg(paperHeightMils));
}

// The printing system's page setup; without a printer, Qt's PDF printer stands in for its paper.
void MosaicDialog::changePaper() {
    // The printer lives only for this call; just its paper size and resolution are carried on.
    // QPrinter has a single resolution, so it is passed for both directions.
    QPrinter printer(QPrinter::HighResolution);
    QPageSetupDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QSizeF inches = printer.pageLayout().fullRect(QPageLayout::Inch).size();
    ApplyPaper(int(inches.width() * 1000), int(inches.height() * 1000), printer.resolution(),
               printer.resolution());
}

void MosaicDialog::SetTitleFont(const QFont& font) {
    titleFont_ = font;
    // A font sized in pixels is converted at 72 points to the inch: 16 pixels on a 96 dpi screen
    // are 12 points. The label rounds up, so 10.5 points shows as 11, while titleFont_ keeps the
    // exact size.
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / logicalDpiY();
    fontText_->setText(QStringLiteral("%1  %2").arg(font.family()).arg(int(std::ceil(points))));
}

void MosaicDialog::chooseFont() {
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, titleFont_, this);
    if (ok)
        SetTitleFont(font);
}

void MosaicDialog::AddCandidates(const std::vector<int>& indices) {
    for (int i : indices) {
        // Indices outside candidates_ are skipped, while repeated ones are kept, so an image can
        // be placed more than once. Each accepted index adds one entry to selected_ and one row to
        // chosen_, which keeps the two parallel.
        if (i < 0 || i >= int(candidates_.size()))
            continue;
        selected_.push_back(i);
        chosen_->addItem(NameOf(*candidates_[std::size_t(i)]));
    }
    available_->clearSelection();
    updateGrid();
    // Needed for callers that don't come through a button, whose second slot would otherwise do
    // this.
    updateButtons();
}

void MosaicDialog::updateButtons() {
    add_->setEnabled(!available_->selectedItems().isEmpty());
    addAll_->setEnabled(available_->count() > 0);
    remove_->setEnabled(!chosen_->selectedItems().isEmpty());
    clear_->setEnabled(chosen_->count() > 0);
}

// In automatic mode the spin boxes are locked and show the grid computed from the number of chosen
// images. In manual mode their values are left as the user set them.
void MosaicDialog::updateGrid() {
    const bool automatic = automatic_->isChecked();
    rows_->setEnabled(!automatic);
    columns_->setEnabled(!automatic);
    if (automatic && !selected_.empty()) {
        int rows = 1;
        int columns = 1;
        AutoMosaicGrid(int(selected_.size()), &rows, &columns);
        rows_->setValue(rows);
        columns_->setValue(columns);
    }
}

std::vector<QImage> MosaicDialog::DrawPages() const {
    // Although the method is const, it overwrites the shared Layout, so the next dialog opens with
    // these values. Rows, columns and the title font are not part of what is stored here.
    MosaicLayout& layout = Layout();
    layout.pageWidth = width_->value();
    layout.pageHeight = height_->value();
    layout.rowSpacing = rowSpacing_->value();
    layout.columnSpacing = columnSpacing_->value();
    layout.title = title_->text();
    layout.footer = footer_->text();
    std::vector<MosaicImage> images;
    for (int i : selected_)
        images.push_back({NameOf(*candidates_[std::size_t(i)]), PictureOf(*candidates_[std::size_t(i)])});
    return DrawMosaicPages(images, automatic_->isChecked(), rows_->value(), columns_->value(), layout,
                           titleFont_);
}

void MosaicDialog::accept() {
    const std::vector<QImage> pages = DrawPages();
    // Images were chosen but no page came out: the user is told and the dialog stays open for
    // other settings. With nothing chosen there is no message and the dialog simply closes.
    if (pages.empty() && !selected_.empty()) {
        QMessageBox::information(this, QString(), lngx_string("ids_mosaictoosmall"));
        return;
    }
    for (const QImage& page : pages) {
        PackedDib dib = PackedDibFromQImage(page);
        // A page that can't be converted is passed over, and the remaining ones still open.
        if (dib)
            OpenImageWindow(dib, {});
    }
    QDialog::accept();
}

void RunMosaic(QWidget* parent) {
    // The dialog keeps these plain pointers and reads the documents again when drawing, so the
    // windows have to stay open until exec returns.
    std::vector<ImageWindow*> candidates;
    for (ImageWindow* view : OpenStillImageWindows())
        if (IsMosaicCandidate(*view))
            candidates.push_back(view);
    if (candidates.empty())
        return;
    MosaicDialog dialog(std::move(candidates), parent);
    dialog.exec();
}
