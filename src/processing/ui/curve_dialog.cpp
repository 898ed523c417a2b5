/*
 * Draws a tone curve, lets the mouse bend it and previews the result on the picture. CurveBox
 * turns mouse positions into levels, changes the CurveEdit it shares by reference with
 * CurveDialog, and emits edited when a gesture ends. CurveDialog answers that signal, and clicks
 * on channel, mode and reset, by rebuilding the tables and showing operation() through the
 * preview. The tables have to be rebuilt before operation() is called, because it copies the edit
 * state as it stands.
 */
#include "processing/ui/curve_dialog.h"

#include "processing/dib_grey.h"
#include "sdk/lngx/lngx.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Indexed by channel number, in the same order as kChannelKeys and the channel buttons of the
// dialog.
const QColor kChannelColours[CurveEdit::kChannels] = {Qt::black, Qt::red, Qt::green, Qt::blue};
const char* const kChannelKeys[CurveEdit::kChannels] = {"ids_master", "ids_red", "ids_green", "ids_blue"};

} // namespace

CurveBox::CurveBox(CurveEdit& edit, QWidget* parent) : QWidget(parent), edit_(edit) {
    // 256 + 2 * 2 = 260 pixels a side, so each level has a pixel of its own.
    setFixedSize(256 + 2 * kMargin, 256 + 2 * kMargin);
    setAccessibleName(lngx_string("ids_pdcurve"));
    setObjectName(QStringLiteral("1130"));
}

void CurveBox::SetGrid(bool grid) {
    grid_ = grid;
    update();
}

QPoint CurveBox::PositionOf(int x, int y) const {
    // Widget rows grow downwards and levels upwards, so y is flipped: level (0, 0) lies at pixel
    // (2, 257) and level (255, 255) at (257, 2).
    return {kMargin + x, kMargin + 255 - y};
}

QPoint CurveBox::levelsAt(QPointF position) const {
    // The pointer is held inside the box: positions beyond it count as its edge.
    return {std::clamp(int(position.x()) - kMargin, 0, 255),
            std::clamp(255 - (int(position.y()) - kMargin), 0, 255)};
}

void CurveBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().button());
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (grid_) {
        painter.setPen(QColor(0x80, 0x80, 0x80));
        for (int k = 1; k < 8; ++k) {
            painter.drawLine(k * width() / 8, 0, k * width() / 8, height());
            painter.drawLine(0, k * height() / 8, width(), k * height() / 8);
        }
    }
    const int c = edit_.channel;
    painter.setPen(kChannelColours[c]);
    QPolygon curve;
    if (edit_.mode == CurveMode::Points) {
        // An outline is painted one pixel larger than its size, so a 4 x 4 rectangle moved back by
        // 2 is centred on the point.
        for (const CurvePoint& p : edit_.Points(c))
            painter.drawRect(QRect(PositionOf(p.x, p.y) - QPoint(2, 2), QSize(4, 4)));
        ToneTable table{};
        // Points that give no table still show their squares, but no line is drawn through them.
        if (!CurveTableFromPoints(edit_.Points(c), table))
            return;
        for (int i = 0; i < 256; ++i)
            curve << PositionOf(i, table[std::size_t(i)]);
    } else {
        for (int i = 0; i < 256; ++i)
            curve << PositionOf(i, edit_.Freehand(c)[std::size_t(i)]);
    }
    painter.drawPolyline(curve);
}

void CurveBox::mousePressEvent(QMouseEvent* event) {
    const QPoint at = levelsAt(event->position());
    if (event->button() != Qt::LeftButton)
        return;
    pressed_ = true;
    moved_ = false;
    if (edit_.mode == CurveMode::Points) {
        // The number of points before the press tells whether the press itself altered the curve.
        const std::size_t before = edit_.Points(edit_.channel).size();
        dragged_ = edit_.Press(at.x(), at.y());
        // Press gave no index and left the number of points alone, so the point under the pointer,
        // if there is one, is taken for dragging.
        if (dragged_ < 0 && before == edit_.Points(edit_.channel).size())
            dragged_ = edit_.PointAt(at.x(), at.y());
        // A press that changed the number of points counts as an edit even when the mouse does not
        // move before the release.
        moved_ = edit_.Points(edit_.channel).size() != before;
    } else {
        edit_.FreehandPress(at.x(), at.y());
    }
    update();
}

void CurveBox::mouseMoveEvent(QMouseEvent* event) {
    // Moves that do not belong to a left press inside the box are ignored.
    if (!pressed_ || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint at = levelsAt(event->position());
    if (edit_.mode == CurveMode::Freehand) {
        edit_.FreehandDrag(at.x(), at.y());
        moved_ = true;
    } else if (dragged_ >= 0) {
        moved_ = true;
        // A refused drag lets go of the point for the rest of the gesture; moved_ stays set, so
        // the release still reports the edit.
        if (!edit_.Drag(dragged_, at.x(), at.y()))
            dragged_ = -1;
    }
    update();
}

void CurveBox::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = levelsAt(event->position());
    if (event->button() == Qt::RightButton && edit_.mode == CurveMode::Points) {
        // PointAt's answer goes to Remove unchecked, and Remove's result decides whether an edit
        // is reported.
        if (edit_.Remove(edit_.PointAt(at.x(), at.y()))) {
            update();
            emit edited();
        }
        return;
    }
    if (event->button() != Qt::LeftButton || !pressed_)
        return;
    pressed_ = false;
    // A freehand press draws at once and so counts as a change, while a click on an existing point
    // without a move does not and causes no new preview.
    const bool changed = moved_ || edit_.mode == CurveMode::Freehand;
    dragged_ = -1;
    update();
    if (changed)
        emit edited();
}

// The target needs an image already here, since the initialiser list reads it to decide whether
// the picture has colour.
CurveDialog::CurveDialog(ImageEditTarget target, QWidget* parent)
    : QDialog(parent), preview_(target), single_(!dib_is_colour(&target.Image())) {
    setWindowTitle(lngx_string("ids_pdcurve"));
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    box_ = new CurveBox(edit_, this);
    left->addWidget(box_);
    auto* row = new QHBoxLayout;
    grid_ = new QCheckBox(lngx_string("ids_grid"), this);
    grid_->setObjectName(QStringLiteral("1135"));
    grid_->setChecked(true);
    row->addWidget(grid_);
    auto* channelGroup = new QButtonGroup(this);
    const char* const channelIds[] = {"1266", "1274", "1284", "1293"};
    for (int c = 0; c < CurveEdit::kChannels; ++c) {
        auto* button = new QToolButton(this);
        button->setCheckable(true);
        button->setObjectName(QString::fromLatin1(channelIds[c]));
        button->setAccessibleName(lngx_string(kChannelKeys[c]));
        button->setToolTip(lngx_string(kChannelKeys[c]));
        button->setText(lngx_string(kChannelKeys[c]).left(1));
        button->setStyleSheet(QStringLiteral("QToolButton { background: %1; color: %2; }")
                                  .arg(c == 0 ? QStringLiteral("white") : kChannelColours[c].name(),
                                       c == 0 ? QStringLiteral("black") : QStringLiteral("white")));
        // A picture without colour keeps just the master channel; chooseChannel refuses the others
        // as well.
        button->setEnabled(!single_ || c == 0);
        channelGroup->addButton(button, c);
        channels_[std::size_t(c)] = button;
        row->addWidget(button);
    }
    channels_[0]->setChecked(true);
    row->addStretch();
    auto* modeGroup = new QButtonGroup(this);
    const std::pair<const char*, const char*> modeKeys[] = {{"ids_curvepoints", "1092"},
                                                            {"ids_freehand", "1101"}};
    for (int m = 0; m < 2; ++m) {
        auto* button = new QToolButton(this);
        button->setCheckable(true);
        button->setText(lngx_string(modeKeys[m].first));
        button->setAccessibleName(lngx_string(modeKeys[m].first));
        button->setObjectName(QString::fromLatin1(modeKeys[m].second));
        // The button id is cast to CurveMode when clicked, so the order of modeKeys has to follow
        // the values of that enum.
        modeGroup->addButton(button, m);
        modes_[std::size_t(m)] = button;
        row->addWidget(button);
    }
    modes_[0]->setChecked(true);
    left->addLayout(row);
    layout->addLayout(left);
    auto* buttons = new QVBoxLayout;
    reset_ = new QPushButton(lngx_string("ids_reset"), this);
    reset_->setObjectName(QStringLiteral("1019"));
    apply_ = new QPushButton(lngx_string("ids_apply"), this);
    apply_->setObjectName(QStringLiteral("1191"));
    auto* ok = new QPushButton(lngx_string("ids_ok"), this);
    auto* cancel = new QPushButton(lngx_string("ids_cancel"), this);
    ok->setDefault(true);
    for (QPushButton* b : {reset_, apply_, ok, cancel})
        buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(buttons);

    connect(box_, &CurveBox::edited, this, &CurveDialog::edited);
    connect(grid_, &QCheckBox::toggled, box_, &CurveBox::SetGrid);
    connect(channelGroup, &QButtonGroup::idClicked, this, &CurveDialog::chooseChannel);
    connect(modeGroup, &QButtonGroup::idClicked, this, [this](int m) { chooseMode(CurveMode(m)); });
    connect(reset_, &QPushButton::clicked, this, [this] {
        edit_.Reset();
        box_->update();
        edited();
    });
    connect(apply_, &QPushButton::clicked, this, [this] {
        // A curve whose tables cannot be rebuilt is not applied; edited() and accept() make the
        // same test before they call operation().
        if (edit_.RebuildTables())
            preview_.Apply(lngx_string("ids_pdcurve"), operation());
    });
    connect(ok, &QPushButton::clicked, this, &CurveDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &CurveDialog::reject);
}

// The returned function owns a copy of the edit state, so later mouse edits do not alter an
// operation already handed to the preview.
ImageOperation CurveDialog::operation() const {
    // Identity curves change nothing: nothing to commit.
    return [edit = edit_](PackedDib* slot) { return !edit.IsIdentity() && edit.ApplyTo(*slot); };
}

void CurveDialog::edited() {
    // When the rebuild fails, the preview is left showing what it showed before.
    if (edit_.RebuildTables())
        preview_.Show(operation());
}

void CurveDialog::chooseChannel(int channel) {
    if (single_)
        return;
    edit_.channel = channel;
    box_->update();
    edited();
}

void CurveDialog::chooseMode(CurveMode mode) {
    // The mode is set before edited() runs so that the rebuild works with the new one.
    edit_.mode = mode;
    box_->update();
    edited();
}

void CurveDialog::accept() {
    // With a curve that gives no tables OK does nothing and the dialog stays open.
    if (!edit_.RebuildTables())
        return;
    // A commit that answers false still closes the dialog, but through reject(), so the preview is
    // cancelled as well.
    if (preview_.Commit(lngx_string("ids_pdcurve"), operation()))
        QDialog::accept();
    else
        reject();
}

// QDialog calls this for the Escape key too, so the preview is withdrawn on that way out as on the
// Cancel button.
void CurveDialog::reject() {
    preview_.Cancel();
    QDialog::reject();
}
