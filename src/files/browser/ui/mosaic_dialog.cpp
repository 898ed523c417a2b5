#include "files/browser/ui/mosaic_dialog.h"

#include "files/image_document.h"
#include "image/dib_convert.h"
#include "sdk/imagefile/fotrix.h"
#include "sdk/lngx/lngx.h"
#include "view/ui/open_image.h"
#include "view/ui/scope_view.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

#include <cmath>

namespace {

QString NameOf(const CScopeView& view) {
    const QString path = view.Document().Path();
    return path.isEmpty() ? view.Document().Title() : QFileInfo(path).fileName();
}

QImage PictureOf(const CScopeView& view) {
    const PackedDib* image = view.Document().Image();
    if (!image)
        return {};
    if (image->bitCount() == 24 || image->bitCount() == 32 || image->bitCount() == 16)
        return PackedDibToQImage(*image);
    return PackedDibToQImage(Fotrix_ConvertTo24(*image));
}

QFont TitleFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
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

bool IsMosaicCandidate(const CScopeView& view) {
    const PackedDib* image = view.Document().Image();
    return view.HasImage() && image && !IsLiveKind(view.Kind()) && !dib_is_deep_color(image->bitCount()) &&
           !NameOf(view).isEmpty();
}

MosaicLayout& MosaicDialog::Layout() {
    static MosaicLayout layout;
    return layout;
}

MosaicDialog::MosaicDialog(std::vector<CScopeView*> candidates, QWidget* parent)
    : QDialog(parent), candidates_(std::move(candidates)), available_(new QListWidget(this)),
      chosen_(new QListWidget(this)), automatic_(new QCheckBox(lngx_string("ids_auto"), this)),
      rows_(Spin(this, 1, 100000, 1, "1502")), columns_(Spin(this, 1, 100000, 1, "1503")),
      width_(Spin(this, 16, 20000, Layout().pageWidth, "1505")),
      height_(Spin(this, 16, 20000, Layout().pageHeight, "1506")),
      rowSpacing_(Spin(this, 0, 1000, Layout().rowSpacing, "1515")),
      columnSpacing_(Spin(this, 0, 1000, Layout().columnSpacing, "1516")), title_(new QLineEdit(this)),
      footer_(new QLineEdit(this)) {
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
    for (CScopeView* view : candidates_)
        available_->addItem(NameOf(*view));
    if (available_->count() > 1)
        available_->item(1)->setSelected(true);

    auto button = [this](const char* key, auto run) {
        auto* b = new QPushButton(lngx_string(key), this);
        connect(b, &QPushButton::clicked, this, run);
        return b;
    };
    auto* add = button("ids_add", [this] {
        std::vector<int> indices;
        for (int i = 0; i < available_->count(); ++i)
            if (available_->item(i)->isSelected())
                indices.push_back(i);
        AddCandidates(indices);
    });
    auto* addAll = button("ids_addall", [this] {
        std::vector<int> indices;
        for (int i = 0; i < available_->count(); ++i)
            indices.push_back(i);
        AddCandidates(indices);
    });
    auto* remove = button("ids_remove", [this] {
        for (int i = chosen_->count() - 1; i >= 0; --i)
            if (chosen_->item(i)->isSelected()) {
                delete chosen_->takeItem(i);
                selected_.erase(selected_.begin() + i);
            }
        updateGrid();
    });
    auto* clear = button("ids_clear", [this] {
        chosen_->clear();
        selected_.clear();
        rows_->setValue(1);
        columns_->setValue(1);
    });
    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(lngx_string("ids_availableimages"), this), 0, 0);
    lists->addWidget(new QLabel(lngx_string("ids_selectedimages"), this), 0, 2);
    lists->addWidget(available_, 1, 0, 4, 1);
    lists->addWidget(add, 1, 1);
    lists->addWidget(addAll, 2, 1);
    lists->addWidget(remove, 3, 1);
    lists->addWidget(clear, 4, 1);
    lists->addWidget(chosen_, 1, 2, 4, 1);

    auto* form = new QFormLayout;
    form->addRow(automatic_);
    form->addRow(lngx_string("ids_rows"), rows_);
    form->addRow(lngx_string("ids_columns"), columns_);
    form->addRow(lngx_string("ids_width"), width_);
    form->addRow(lngx_string("ids_height"), height_);
    form->addRow(lngx_string("ids_rowspacing"), rowSpacing_);
    form->addRow(lngx_string("ids_colspacing"), columnSpacing_);
    form->addRow(lngx_string("ids_title"), title_);
    form->addRow(lngx_string("ids_footer"), footer_);
    connect(automatic_, &QCheckBox::toggled, this, [this] { updateGrid(); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addLayout(form);
    layout->addWidget(buttons);
    updateGrid();
}

void MosaicDialog::AddCandidates(const std::vector<int>& indices) {
    for (int i : indices) {
        if (i < 0 || i >= int(candidates_.size()))
            continue;
        selected_.push_back(i);
        chosen_->addItem(NameOf(*candidates_[std::size_t(i)]));
    }
    available_->clearSelection();
    updateGrid();
}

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
                           TitleFont());
}

void MosaicDialog::accept() {
    const std::vector<QImage> pages = DrawPages();
    if (pages.empty() && !selected_.empty()) {
        QMessageBox::information(this, QString(), lngx_string("ids_mosaictoosmall"));
        return;
    }
    for (const QImage& page : pages) {
        PackedDib dib = PackedDibFromQImage(page);
        if (dib)
            OpenImageWindow(dib, {});
    }
    QDialog::accept();
}

void RunMosaic(QWidget* parent) {
    std::vector<CScopeView*> candidates;
    for (CScopeView* view : CScopeView::OpenViewList())
        if (IsMosaicCandidate(*view))
            candidates.push_back(view);
    if (candidates.empty())
        return;
    MosaicDialog dialog(std::move(candidates), parent);
    dialog.exec();
}
