/*
 * Extends Qt's file dialog with a side panel that previews the current file and shows its path,
 * width and height. A change of file goes to OnFileNameChange, which loads the picture into the
 * CBitmapPreview and then calls ShowTexts; a failed load, a new folder or a cleared check box
 * empties both. The picture is kept as a PackedDib of 8 or 24 bits and turned into a QImage at
 * each paint. ShowTexts reads the size from the loaded picture, so it has to come after the load
 * or drop.
 */
#include "files/ui/open_dialog.h"

#include "files/image_open.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/imagefile/fotrix.h"
#include "sdk/lngx/lngx.h"
#include "sdk/lngx/ui/lngx_widgets.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cstring>

namespace {

// A QImage over a 24-bit or 8-bit picture, top row first.
QImage ToQImage(const PackedDib& dib) {
    const int w = dib.width(), h = dib.height();
    QImage out(w, h, QImage::Format_RGB32);
    // Palette pictures are read as one byte per pixel, so depths below 8 bits must be converted
    // before they get here. LoadPreview does that.
    const RGBQUAD* table = dib.bitCount() <= 8 ? dib.colorTable() : nullptr;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* s = dib.topRow(y);
        auto* d = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            if (table) {
                const RGBQUAD c = table[s[x]];
                d[x] = qRgb(c.rgbRed, c.rgbGreen, c.rgbBlue);
            } else {
                // The 24-bit pixels are stored blue, green, red: pixel 2 has its blue at byte 6
                // and its red at byte 8.
                d[x] = qRgb(s[3 * x + 2], s[3 * x + 1], s[3 * x]);
            }
        }
    }
    return out;
}

} // namespace

CBitmapPreview::CBitmapPreview(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("1000"));
    setMinimumSize(160, 160);
}

int CBitmapPreview::LoadPreview(const QString& path, bool astro) {
    image_ = LoadPreviewImage(path, astro);
    // ToQImage handles just these two depths, so a 4-bit picture, for example, becomes 24-bit
    // first.
    if (image_ && image_.bitCount() != 24 && image_.bitCount() != 8)
        image_ = Fotrix_ConvertTo24(image_);
    // A pixel byte can be as high as 255 whatever the table's length. With a 16-colour table, byte
    // 200 would index past its end, so short tables are converted to 24-bit and drawn without a
    // table.
    if (image_ && image_.bitCount() == 8 && image_.colorCount() < 256)
        image_ = Fotrix_ConvertTo24(image_);
    return image_ && image_.width() > 0 && image_.height() > 0 ? 1 : 0;
}

void CBitmapPreview::DropPreview() {
    image_ = PackedDib();
}

void CBitmapPreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect().adjusted(1, 1, -1, -1), Qt::white);
    p.setPen(Qt::black);
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size. Shrinking by one
    // keeps the right and bottom edges visible: in a 160 pixel widget they fall on pixel 159.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    if (!image_) {
        // Without a picture, a blue cross fills the frame.
        p.setPen(QPen(Qt::blue, 2));
        p.drawLine(rect().topLeft(), rect().bottomRight());
        p.drawLine(rect().topRight(), rect().bottomLeft());
        return;
    }
    const PreviewRect r = PreviewPlacement(image_.width(), image_.height(), width(), height());
    p.drawImage(QRect(r.x, r.y, r.width, r.height), ToQImage(image_));
}

COpenDlg::COpenDlg(bool astro, QWidget* parent) : QFileDialog(parent), astro_(astro) {
    setObjectName(QStringLiteral("IDD_OPENDLG"));
    // The side panel needs Qt's own widget dialog, since a native one has no layout to extend. The
    // option is therefore set before anything else touches the dialog.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setOption(QFileDialog::ReadOnly, true);
    setFileMode(QFileDialog::ExistingFiles);
    int initial = 0;
    const std::vector<FileFilterEntry> entries = BuildOpenFilter(astro, &initial);
    QStringList labels;
    // Qt's filters separate patterns by blanks.
    for (const FileFilterEntry& e : entries) {
        // The label's own pattern list is cut off and rebuilt with blanks: "TIFF (*.tif;*.tiff)"
        // with patterns "*.tif;*.tiff" becomes "TIFF (*.tif *.tiff)".
        const int open = e.label.indexOf(QStringLiteral(" ("));
        QString patterns = e.patterns;
        labels << (open < 0 ? e.label : e.label.left(open)) + QStringLiteral(" (") +
                      patterns.replace(QLatin1Char(';'), QLatin1Char(' ')) + QLatin1Char(')');
    }
    setNameFilters(labels);
    selectNameFilter(labels[initial]);

    auto* side = new QWidget(this);
    auto* column = new QVBoxLayout(side);
    previewOn_ = new QCheckBox(QStringLiteral("Preview"), side);
    previewOn_->setObjectName(QStringLiteral("1001"));
    // The stored state is restored before toggled is connected, so opening the dialog does not
    // write the setting back.
    previewOn_->setChecked(settings::Get(AppProfile(), settings::kOpenPreview));
    preview_ = new CBitmapPreview(side);
    name_ = new QLabel(side);
    name_->setObjectName(QStringLiteral("1002"));
    width_ = new QLabel(side);
    width_->setObjectName(QStringLiteral("1004"));
    height_ = new QLabel(side);
    height_->setObjectName(QStringLiteral("1007"));
    for (QWidget* w :
         {static_cast<QWidget*>(previewOn_), static_cast<QWidget*>(preview_), static_cast<QWidget*>(name_),
          static_cast<QWidget*>(width_), static_cast<QWidget*>(height_)})
        column->addWidget(w);
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(side, 0, grid->columnCount(), grid->rowCount(), 1);
    connect(this, &QFileDialog::currentChanged, this, &COpenDlg::OnFileNameChange);
    connect(this, &QFileDialog::directoryEntered, this, [this] {
        preview_->DropPreview();
        ShowTexts({});
    });
    connect(previewOn_, &QCheckBox::toggled, this, [this](bool on) {
        // The setting is saved at once, even if the dialog is later cancelled. The current file is
        // then handled again, which loads its preview or, when switched off, drops it.
        settings::Put(AppProfile(), settings::kOpenPreview, on);
        const QStringList files = selectedFiles();
        OnFileNameChange(files.isEmpty() ? QString() : files.front());
    });
    lngx_dialog(this, "IDD_OPENDLG");
}

void COpenDlg::ShowTexts(const QString& path) {
    const bool shown = !path.isEmpty() && preview_->image();
    name_->setText(shown ? path : QString());
    width_->setText(shown ? QString::number(preview_->image().width()) : QString());
    height_->setText(shown ? QString::number(preview_->image().height()) : QString());
    // Loading and dropping do not repaint by themselves; this update is what brings the new state
    // to the screen.
    preview_->update();
}

void COpenDlg::OnFileNameChange(const QString& path) {
    const QFileInfo fi(path);
    // Loading comes last in the condition, so folders, missing files and a switched-off preview
    // never cost a read.
    if (!path.isEmpty() && fi.isFile() && previewOn_->isChecked() && preview_->LoadPreview(path, astro_)) {
        ShowTexts(path);
        return;
    }
    // A failed load can leave an unusable picture behind, so it is dropped before the texts are
    // cleared.
    preview_->DropPreview();
    ShowTexts({});
}

QStringList RunOpenImageDialog(QWidget* parent, bool astro) {
    COpenDlg dialog(astro, parent);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    QStringList chosen;
    for (const QString& f : dialog.selectedFiles())
        if (!f.isEmpty())
            chosen << f;
    return chosen;
}
