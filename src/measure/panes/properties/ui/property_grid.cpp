/*
 * Keeps a two-level item model, with groups as top-level rows and caption and value cells as their
 * children, and tells user edits from program writes. Program writes raise writing_ around their
 * changes, so OnDataChanged ignores the signals they cause. A change that arrives with the counter
 * at zero is treated as an edit: OnDataChanged brings the cell's other roles into line with it and
 * then emits itemEdited. What a cell shows is derived from its roles by RefreshText, while text
 * and button cells get their text directly from SetCellText.
 */
#include "measure/panes/properties/ui/property_grid.h"

#include "measure/panes/properties/ui/property_delegate.h"

#include <QBrush>
#include <QHeaderView>
#include <QStandardItemModel>

// The low byte is red, the next green and the third blue, so 0x0000FF gives pure red and 0xFF0000
// pure blue. The top byte is ignored.
QColor ColourOf(unsigned c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The inverse of ColourOf for the three colour bytes: red 1, green 2, blue 3 gives 0x030201. Alpha
// is dropped.
unsigned ColorrefOf(const QColor& colour) {
    return unsigned(colour.red()) | (unsigned(colour.green()) << 8) | (unsigned(colour.blue()) << 16);
}

PropertyGrid::PropertyGrid(QWidget* parent) : QTreeView(parent), model_(new QStandardItemModel(0, 2, this)) {
    setModel(model_);
    header()->hide();
    header()->setStretchLastSection(true);
    header()->setSectionResizeMode(0, QHeaderView::Interactive);
    setColumnWidth(0, 130);
    setAlternatingRowColors(false);
    setUniformRowHeights(true);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setItemDelegate(new PropertyDelegate(this));
    connect(model_, &QStandardItemModel::dataChanged, this, &PropertyGrid::OnDataChanged);
}

PropertyGrid::~PropertyGrid() = default;

// A group's index is its place in the order of these calls, and Group, ValueAt and ClearGroup
// address it by that index. The row is appended before it is coloured because ColourGroup finds
// the cells through name->row().
QStandardItem* PropertyGrid::AddGroup(const QString& caption) {
    auto* name = new QStandardItem(caption);
    name->setEditable(false);
    QFont bold = font();
    bold.setBold(true);
    name->setFont(bold);
    auto* value = new QStandardItem;
    value->setEditable(false);
    model_->appendRow({name, value});
    ColourGroup(name);
    return name;
}

void PropertyGrid::SetGroupColours(const QColor& background, const QColor& text) {
    groupBackground_ = background;
    groupText_ = text;
    for (int g = 0; g < model_->rowCount(); ++g)
        ColourGroup(model_->item(g, 0));
}

void PropertyGrid::ColourGroup(QStandardItem* name) const {
    for (int column = 0; name && column < model_->columnCount(); ++column) {
        QStandardItem* cell = model_->item(name->row(), column);
        if (!cell)
            continue;
        // An invalid variant clears the role, which hands the cell back to the palette's colour.
        cell->setData(groupBackground_.isValid() ? QVariant(QBrush(groupBackground_)) : QVariant(),
                      Qt::BackgroundRole);
        cell->setData(groupText_.isValid() ? QVariant(QBrush(groupText_)) : QVariant(), Qt::ForegroundRole);
    }
}

QStandardItem* PropertyGrid::Group(int index) const {
    return model_->item(index, 0);
}

QStandardItem* PropertyGrid::AddRow(QStandardItem* group, const QString& caption, GridCell cell,
                                    unsigned tag) {
    auto* name = new QStandardItem(caption);
    name->setEditable(false);
    name->setToolTip(caption);
    auto* value = new QStandardItem;
    value->setData(tag, GridRole::Tag);
    value->setData(int(cell), GridRole::Cell);
    // A yes/no cell is toggled through its check box and a button cell is pressed, so neither
    // opens an editor.
    value->setEditable(cell != GridCell::ReadOnly && cell != GridCell::YesNo &&
                       cell != GridCell::EditButton && cell != GridCell::NameButton);
    if (cell == GridCell::YesNo)
        value->setFlags(value->flags() | Qt::ItemIsUserCheckable);
    // A counter instead of a flag lets guarded sections nest: reporting resumes when the outermost
    // one ends.
    ++writing_;
    group->appendRow({name, value});
    --writing_;
    return value;
}

// Gives null for an unknown group or a row out of range, so callers can test the result instead of
// checking the bounds first.
QStandardItem* PropertyGrid::ValueAt(int group, int row) const {
    QStandardItem* g = Group(group);
    return g && row >= 0 && row < g->rowCount() ? g->child(row, 1) : nullptr;
}

// Returns the first match. Rows that share a tag, such as the X and Y of one coordinate, have to
// be told apart by row or by GridRole::Axis.
QStandardItem* PropertyGrid::FindByTag(int group, unsigned tag) const {
    QStandardItem* g = Group(group);
    for (int r = 0; g && r < g->rowCount(); ++r)
        if (g->child(r, 1)->data(GridRole::Tag).toUInt() == tag)
            return g->child(r, 1);
    return nullptr;
}

int PropertyGrid::RowCount(int group) const {
    QStandardItem* g = Group(group);
    return g ? g->rowCount() : 0;
}

// The caption is the column 0 sibling of the value cell. A cell without a parent is left alone.
void PropertyGrid::SetCaption(QStandardItem* value, const QString& caption) {
    QStandardItem* parent = value->parent();
    if (QStandardItem* name = parent ? parent->child(value->row(), 0) : nullptr;
        name && name->text() != caption) {
        ++writing_;
        name->setText(caption);
        --writing_;
    }
}

QString PropertyGrid::Caption(const QStandardItem* value) const {
    QStandardItem* parent = value->parent();
    QStandardItem* name = parent ? parent->child(value->row(), 0) : nullptr;
    return name ? name->text() : QString();
}

// Callers hold writing_ while this runs: setCheckState on a yes/no cell would otherwise come back
// to OnDataChanged as a user's edit.
void PropertyGrid::RefreshText(QStandardItem* value) {
    const auto cell = GridCell(value->data(GridRole::Cell).toInt());
    const QVariant v = value->data(GridRole::Value);
    QString text;
    switch (cell) {
    case GridCell::Integer:
        text = QString::number(v.toInt());
        break;
    case GridCell::YesNo:
        value->setCheckState(v.toInt() ? Qt::Checked : Qt::Unchecked);
        break;
    case GridCell::Colour: {
        // The text comes from the Colour role and not from Value, because Value may be -1 for the
        // automatic choice.
        const QColor c = ColourOf(value->data(GridRole::Colour).toUInt());
        text = c.name(QColor::HexRgb).toUpper();
        value->setData(c, Qt::DecorationRole);
        break;
    }
    case GridCell::Font: {
        const QFont f = v.value<QFont>();
        // QFont reports a point size of -1 when its size was set in pixels, so the pixel size is
        // shown then.
        text =
            QStringLiteral("%1, %2").arg(f.family()).arg(f.pointSize() > 0 ? f.pointSize() : f.pixelSize());
        break;
    }
    case GridCell::LineStyle:
    case GridCell::Arrow:
    case GridCell::List:
    case GridCell::Segment: {
        const QStringList options = value->data(GridRole::Options).toStringList();
        const int i = v.toInt();
        // An index outside the options gives a blank cell instead of a read past the list.
        text = i >= 0 && i < options.size() ? options[i] : QString();
        break;
    }
    default:
        return;
    }
    value->setText(text);
    value->setAccessibleText(text);
}

// An equal value returns before anything is written, so a refresh that changes nothing causes no
// signal or repaint.
void PropertyGrid::SetCellValue(QStandardItem* value, const QVariant& v) {
    if (value->data(GridRole::Value) == v)
        return;
    ++writing_;
    value->setData(v, GridRole::Value);
    RefreshText(value);
    --writing_;
}

// The text is looked up again because the same index may now name another option.
void PropertyGrid::SetCellOptions(QStandardItem* value, const QStringList& options) {
    ++writing_;
    value->setData(options, GridRole::Options);
    RefreshText(value);
    --writing_;
}

void PropertyGrid::SetCellColour(QStandardItem* value, unsigned colour, unsigned automaticColour) {
    ++writing_;
    value->setData(colour, GridRole::Colour);
    value->setData(automaticColour, GridRole::AutomaticColour);
    // Value is overwritten too, so a -1 left by an earlier automatic choice gives way to the
    // colour itself.
    value->setData(int(colour), GridRole::Value);
    RefreshText(value);
    --writing_;
}

void PropertyGrid::SetCellText(QStandardItem* value, const QString& text) {
    ++writing_;
    value->setText(text);
    value->setToolTip(text);
    --writing_;
}

// Leaves writing_ alone on purpose, so that OnDataChanged sees the change as it would see one from
// the delegate. Writing the value a cell already holds changes nothing and reports nothing.
void PropertyGrid::EditCell(QStandardItem* value, const QVariant& v) {
    if (GridCell(value->data(GridRole::Cell).toInt()) == GridCell::YesNo)
        value->setCheckState(v.toInt() ? Qt::Checked : Qt::Unchecked);
    else
        value->setData(v, GridRole::Value);
}

void PropertyGrid::PressButton(QStandardItem* value) {
    // Queued, and carrying nothing of the grid: the receiver acts on whatever is shown when it
    // arrives.
    const auto cell = GridCell(value->data(GridRole::Cell).toInt());
    if (cell == GridCell::NameButton)
        QMetaObject::invokeMethod(this, &PropertyGrid::editNameRequested, Qt::QueuedConnection);
    else if (cell == GridCell::EditButton)
        QMetaObject::invokeMethod(this, &PropertyGrid::editDialogRequested, Qt::QueuedConnection);
}

// The group row stays, so the other groups keep their indexes. The removed cells are deleted, and
// pointers to them must not be used afterwards.
void PropertyGrid::ClearGroup(int index) {
    QStandardItem* g = Group(index);
    if (!g || g->rowCount() == 0)
        return;
    ++writing_;
    g->removeRows(0, g->rowCount());
    --writing_;
}

void PropertyGrid::OnDataChanged(const QModelIndex& topLeft, const QModelIndex&, const QList<int>& roles) {
    if (writing_ || topLeft.column() != 1)
        return;
    // Other roles, such as colours, tool tips or the axis, can be set without the guard because
    // they do not count as edits.
    const bool edited = roles.contains(GridRole::Value) || roles.contains(Qt::CheckStateRole);
    QStandardItem* value = model_->itemFromIndex(topLeft);
    if (!edited || !value || !value->parent())
        return;
    // The view toggles only the check state, so it is copied to Value, where readers of the cell
    // look.
    if (roles.contains(Qt::CheckStateRole)) {
        ++writing_;
        value->setData(value->checkState() == Qt::Checked ? 1 : 0, GridRole::Value);
        --writing_;
    } else {
        ++writing_;
        if (GridCell(value->data(GridRole::Cell).toInt()) == GridCell::Colour) {
            const int chosen = value->data(GridRole::Value).toInt();
            // A choice of -1 shows the automatic colour while Value stays -1, so the receiver of
            // itemEdited can still tell it from a picked colour.
            value->setData(chosen < 0 ? value->data(GridRole::AutomaticColour) : QVariant(unsigned(chosen)),
                           GridRole::Colour);
        }
        RefreshText(value);
        --writing_;
    }
    // Sent last, when Value, Colour and the text agree and the guard is down again.
    emit itemEdited(value);
}
