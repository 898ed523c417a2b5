/*
 * The button keeps the current colour and builds a new popup for each opening, handing it the
 * palette, the current colour and the automatic one. The popup reports a choice through its chosen
 * signal and closes; the button then stores the colour, repaints and passes the choice on. An
 * invalid colour stands for the automatic choice throughout, so painting replaces it and a
 * cancelled colour dialog must not be reported.
 */
#include "controls/ui/color_button.h"

#include "sdk/lngx/lngx.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionToolButton>
#include <QVBoxLayout>

#include <functional>

namespace {

// The hook lives in a function static returned by reference, so the setter and ChooseOther work on
// the same object, created at first use.
std::function<QColor(const QColor&)>& OtherColourHook() {
    static std::function<QColor(const QColor&)> hook;
    return hook;
}

// Masks the alpha away and pads to six digits, so red 0, green 128, blue 255 gives #0080ff. The
// result serves as object name, tooltip and style sheet colour.
QString ColourName(const QColor& c) {
    return QStringLiteral("#%1").arg(c.rgb() & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

} // namespace

QVector<QColor> DefaultColourPalette() {
    static const QRgb rgb[] = {
        0x000000, 0x993300, 0x333300, 0x003300, 0x003366, 0x000080, 0x333399, 0x333333, 0x800000, 0xFF6600,
        0x808000, 0x008000, 0x008080, 0x0000FF, 0x666699, 0x808080, 0xFF0000, 0xFF9900, 0x99CC00, 0x339966,
        0x33CCCC, 0x3366FF, 0x800080, 0x969696, 0xFF00FF, 0xFFCC00, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x00CCFF,
        0x993366, 0xC0C0C0, 0xFF99CC, 0xFFCC99, 0xFFFF99, 0xCCFFCC, 0xCCFFFF, 0x99CCFF, 0xCC99FF, 0xFFFFFF,
    };
    QVector<QColor> colors;
    for (QRgb c : rgb)
        colors.append(QColor::fromRgb(c));
    return colors;
}

// A column count of zero or less becomes 8, as the popup divides by it to place its cells.
CColorButton::CColorButton(QColor automatic, int columns, QWidget* parent)
    : QToolButton(parent), automatic_(automatic), columns_(columns > 0 ? columns : 8) {
    setMinimumSize(48, 22);
    setPopupMode(QToolButton::InstantPopup);
    connect(this, &QToolButton::clicked, this, &CColorButton::ShowPopup);
}

void CColorButton::SetColor(const QColor& color) {
    color_ = color;
    update();
}

void CColorButton::ShowPopup() {
    // The popup deletes itself after closing and the QPointer then turns null, so nothing here has
    // to reset it.
    if (popup_) {
        popup_->close(); // the second click closes what the first opened
        return;
    }
    // An empty palette means the standard one, filled in at the first opening and kept until
    // SetPalette replaces it.
    if (colors_.isEmpty())
        colors_ = DefaultColourPalette();
    popup_ = new CMFCColorPopupMenuEx(colors_, color_, automatic_, columns_, this);
    connect(popup_, &CMFCColorPopupMenuEx::chosen, this, &CColorButton::Choose);
    // The popup is a window of its own, so the button's lower left corner is converted to screen
    // coordinates.
    popup_->move(mapToGlobal(QPoint(0, height())));
    popup_->show();
}

// The colour is stored before the signal, so a slot that calls GetColor sees the new one. SetColor
// alone emits nothing.
void CColorButton::Choose(const QColor& color) {
    SetColor(color);
    emit colorChosen(color);
}

void CColorButton::paintEvent(QPaintEvent* event) {
    QToolButton::paintEvent(event);
    QPainter painter(this);
    const QRect swatch = rect().adjusted(5, 5, -5, -5);
    painter.fillRect(swatch, color_.isValid() ? color_ : automatic_);
    painter.setPen(palette().color(QPalette::WindowText));
    // A one-pixel pen draws its right and bottom edges just beyond the rectangle's size; taking
    // one off keeps the outline on the swatch.
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}

void CMFCColorPopupMenuEx::setOtherColourHook(std::function<QColor(const QColor&)> hook) {
    OtherColourHook() = std::move(hook);
}

CMFCColorPopupMenuEx::CMFCColorPopupMenuEx(const QVector<QColor>& colors, const QColor& current,
                                           const QColor& automatic, int columns, QWidget* parent)
    : QFrame(parent, Qt::Popup), current_(current) {
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* automaticButton = new QPushButton(lngx_string("ids_default"));
    automaticButton->setObjectName(QStringLiteral("automatic"));
    automaticButton->setIcon([&] {
        QPixmap swatch(12, 12);
        swatch.fill(automatic);
        return QIcon(swatch);
    }());
    connect(automaticButton, &QPushButton::clicked, this, [this] {
        emit chosen(QColor());
        close();
    });
    layout->addWidget(automaticButton);
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    for (int i = 0; i < colors.size(); ++i) {
        auto* cell = new QToolButton;
        cell->setObjectName(ColourName(colors[i]));
        cell->setToolTip(ColourName(colors[i]));
        cell->setFixedSize(18, 18);
        cell->setCheckable(true);
        // With the automatic choice in force the current colour is invalid and matches no valid
        // palette colour, so no such cell is checked.
        cell->setChecked(colors[i] == current);
        cell->setStyleSheet(
            QStringLiteral("QToolButton{background:%1;border:1px solid palette(mid);}"
                           "QToolButton:checked,QToolButton:hover{border:2px solid palette(highlight);}")
                .arg(ColourName(colors[i])));
        const QColor colour = colors[i];
        connect(cell, &QToolButton::clicked, this, [this, colour] {
            emit chosen(colour);
            close();
        });
        // Cells fill row by row: with 8 columns, index 10 lands in row 1, column 2.
        grid->addWidget(cell, i / columns, i % columns);
    }
    layout->addLayout(grid);
    auto* other = new QPushButton(lngx_string("ids_colorbuttonother"));
    other->setObjectName(QStringLiteral("other"));
    connect(other, &QPushButton::clicked, this, &CMFCColorPopupMenuEx::ChooseOther);
    layout->addWidget(other);
}

void CMFCColorPopupMenuEx::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close(); // nothing is reported
        return;
    }
    QFrame::keyPressEvent(event);
}

void CMFCColorPopupMenuEx::ChooseOther() {
    const QColor start = current_.isValid() ? current_ : QColor(Qt::white);
    // Hidden, not closed: closing would have the popup deleted while the dialog and the lines
    // after it still need it.
    hide();
    const QColor picked = OtherColourHook()
                              ? OtherColourHook()(start)
                              : QColorDialog::getColor(start, parentWidget(), lngx_string("ids_color"));
    // An invalid answer means cancelled here but automatic to the receiver, so it is dropped.
    if (picked.isValid())
        emit chosen(picked);
    close();
}
