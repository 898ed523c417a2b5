/*
 * Lets the user pick two colours and shows the grey picture recoloured between them while the
 * dialog is open. Every choice runs through recolour, which reads both buttons and passes the same
 * pair to the strip and to the preview. The preview object holds the target, so the dialog must
 * end it in one of two ways: accept commits the operation, reject cancels it.
 */
#include "processing/ui/pseudo_colour_dialog.h"

#include "controls/ui/color_button.h"
#include "sdk/lngx/lngx.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr RgbValue kStartColour = 0xFF0000;
constexpr RgbValue kEndColour = 0xFF8040;

// QColor's rgb carries an opaque alpha in its top byte; the mask removes it, leaving 0xRRGGBB.
RgbValue rgbOf(const QColor& colour) {
    return RgbValue(colour.rgb() & 0xFFFFFF);
}

// The button's colour, or its automatic colour when it shows the automatic choice.
RgbValue shownColour(const CColorButton& button) {
    const QColor c = button.GetColor();
    return rgbOf(c.isValid() ? c : button.automaticColor());
}

} // namespace

GradientStrip::GradientStrip(QWidget* parent) : QWidget(parent) {
    setFixedSize(256, 20);
}

void GradientStrip::SetColours(RgbValue start, RgbValue end) {
    start_ = start;
    end_ = end;
    update();
}

void GradientStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // One gradient step is requested per pixel of width, so the strip, fixed at 256 wide, paints
    // 256 columns.
    const std::vector<RgbValue> colours = HlsGradient(start_, end_, width());
    for (int x = 0; x < int(colours.size()); ++x)
        painter.fillRect(x, 0, 1, height(), QColor::fromRgb(colours[std::size_t(x)]));
}

PseudoColourDialog::PseudoColourDialog(ImageEditTarget target, QWidget* parent)
    : QDialog(parent), preview_(target) {
    setWindowTitle(lngx_string("ids_pdpseudocolor"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto button = [this](const char* id, RgbValue colour, const char* tip) {
        auto* b = new CColorButton(QColor::fromRgb(colour), 8, this);
        b->setObjectName(QString::fromLatin1(id));
        b->SetColor(QColor::fromRgb(colour));
        b->setFixedSize(50, 20);
        b->setToolTip(lngx_string(tip));
        b->setAccessibleName(lngx_string(tip));
        connect(b, &CColorButton::colorChosen, this, [this] { recolour(); });
        return b;
    };
    start_ = button("1349", kStartColour, "ids_startcolor");
    end_ = button("1397", kEndColour, "ids_endcolor");
    strip_ = new GradientStrip(this);
    strip_->setObjectName(QStringLiteral("1333"));
    row->addWidget(start_);
    row->addSpacing(16);
    row->addWidget(strip_);
    row->addSpacing(16);
    row->addWidget(end_);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &PseudoColourDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PseudoColourDialog::reject);
    layout->addWidget(buttons);
    // Comes last because it uses both buttons and the strip. It makes the preview show the
    // starting colours as soon as the dialog is built.
    recolour();
}

RgbValue PseudoColourDialog::StartColour() const {
    return shownColour(*start_);
}

RgbValue PseudoColourDialog::EndColour() const {
    return shownColour(*end_);
}

void PseudoColourDialog::recolour() {
    const RgbValue start = StartColour(), end = EndColour();
    strip_->SetColours(start, end);
    // The colours are captured by value, so the operation does not depend on the buttons when it
    // runs.
    preview_.Show([start, end](PackedDib* slot) { return dib_pseudo_colour(*slot, start, end); });
}

void PseudoColourDialog::accept() {
    const RgbValue start = StartColour(), end = EndColour();
    preview_.Commit(lngx_string("ids_pdpseudocolor"),
                    [start, end](PackedDib* slot) { return dib_pseudo_colour(*slot, start, end); });
    QDialog::accept();
}

void PseudoColourDialog::reject() {
    // Escape and closing the window also arrive here, so the preview is withdrawn on those ways
    // out too.
    preview_.Cancel();
    QDialog::reject();
}
