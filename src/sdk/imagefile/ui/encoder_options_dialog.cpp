/*
 * Builds a modal dialog with the controls one format needs, fills them from the option record and
 * writes them back to a copy when the user accepts. Two switches over the format do this, one
 * before and one after the dialog runs, and they share the control pointers declared between them.
 * Translated texts are applied once the controls exist, because they are found by object name.
 */
#include "sdk/imagefile/ui/encoder_options_dialog.h"

#include "sdk/lngx/lngx.h"
#include "sdk/lngx/ui/lngx_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

namespace opt = fotrix_options;

// The id becomes the object name, by which lngx_dialog looks for a text. The range is set before
// the value because a new spin box stops at 99 and would cut a quality of 100. Adding the row to a
// form already inside the dialog's layout gives the dialog ownership of the widget.
QSpinBox* AddSpin(QFormLayout* form, const char* key, const char* id, int lo, int hi, int value) {
    auto* spin = new QSpinBox;
    spin->setObjectName(QString::fromLatin1(id));
    spin->setRange(lo, hi);
    spin->setValue(value);
    form->addRow(lngx_string(key), spin);
    return spin;
}

QCheckBox* AddCheck(QFormLayout* form, const char* key, const char* id, bool on) {
    auto* box = new QCheckBox(lngx_string(key));
    box->setObjectName(QString::fromLatin1(id));
    box->setChecked(on);
    form->addRow(box);
    return box;
}

} // namespace

EncoderOptionRecord iopt_Dlg(const EncoderOptionRecord& current, int formatId, QWidget* parent, int) {
    // Formats without a dialog leave here, before any widget is made.
    if (!iopt_bDlg(formatId))
        return current;
    EncoderOptionRecord result = current;
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("EncoderOptions"));
    const FormatInfo* info = Fotrix_GetFmtInfo(formatId);
    dialog.setWindowTitle(info ? QString::fromUtf16(info->name) : lngx_string("ids_options"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    QSpinBox* quality = nullptr;
    // Only the controls of the chosen format are created; the others stay null. A case in the
    // second switch may therefore use only what the same case in the first one made.
    QCheckBox *progressive = nullptr, *fullChroma = nullptr, *predictor = nullptr, *lossy = nullptr,
              *append = nullptr;
    QComboBox* compression = nullptr;
    QSpinBox* level = nullptr;
    switch (formatId) {
    case kFmtJpeg: {
        const int q = current[opt::kJpegQuality];
        // A stored quality outside 1 to 100, such as 0, is shown as 90, and accepting the dialog
        // then stores that 90.
        quality = AddSpin(form, "ids_jpegquality", "quality", 1, 100, q >= 1 && q <= 100 ? q : 90);
        progressive =
            AddCheck(form, "ids_jpegprogressive", "progressive", current[opt::kJpegProgressive] != 0);
        fullChroma = AddCheck(form, "ids_jpegfullchroma", "fullchroma", current[opt::kJpegSubsampling] != 0);
        break;
    }
    case kFmtTiff:
        compression = new QComboBox;
        compression->setObjectName(QStringLiteral("compression"));
        compression->addItems(
            {lngx_string("ids_tiffnone"), QStringLiteral("LZW"), QStringLiteral("Deflate")});
        // The record counts from 1 and the list from 0, so a stored 2 selects LZW. Values outside
        // the list are clamped: 0 selects the first entry and 9 the last.
        compression->setCurrentIndex(std::min<int>(std::max<int>(current[opt::kTiffCompression] - 1, 0), 2));
        form->addRow(lngx_string("ids_tiffcompression"), compression);
        predictor = AddCheck(form, "ids_tiffpredictor", "predictor", current[opt::kTiffPredictor] != 0);
        append = AddCheck(form, "ids_tiffappend", "append", current[opt::kTiffAppend] != 0);
        break;
    case kFmtPng:
        // 0 is the fast default; 1..10 are the zlib levels 0..9 shown as "level + 1" stored.
        level = AddSpin(form, "ids_pnglevel", "level", 0, 10, std::min<int>(current[opt::kPngLevel], 10));
        break;
    case kFmtWebp: {
        lossy = AddCheck(form, "ids_webplossy", "lossy", current[opt::kWebpLossy] != 0);
        const int q = current[opt::kWebpQuality];
        quality = AddSpin(form, "ids_webpquality", "quality", 1, 100, q >= 1 && q <= 100 ? q : 90);
        break;
    }
    default:
        break;
    }
    // Runs after the title and controls are set, so that a caption or check box text found in the
    // table replaces the one given above.
    lngx_dialog(&dialog, "IDD_ENCODEROPTIONS");
    // On cancel, result is still the plain copy of current.
    if (dialog.exec() != QDialog::Accepted)
        return result;
    switch (formatId) {
    case kFmtJpeg:
        result[opt::kJpegQuality] = std::uint8_t(quality->value());
        result[opt::kJpegProgressive] = progressive->isChecked();
        result[opt::kJpegSubsampling] = fullChroma->isChecked();
        break;
    case kFmtTiff:
        result[opt::kTiffCompression] = std::uint8_t(compression->currentIndex() + 1);
        result[opt::kTiffPredictor] = predictor->isChecked();
        result[opt::kTiffAppend] = append->isChecked();
        break;
    case kFmtPng:
        result[opt::kPngLevel] = std::uint8_t(level->value());
        break;
    case kFmtWebp:
        result[opt::kWebpLossy] = lossy->isChecked();
        result[opt::kWebpQuality] = std::uint8_t(quality->value());
        break;
    default:
        break;
    }
    return result;
}
