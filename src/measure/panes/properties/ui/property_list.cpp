/*
 * Shows the properties of the selected object, pair or group in three grid groups and applies the
 * user's edits to a single object. The Show methods measure the subject, keep the results in
 * items_, coordinates_ and rows_, and build rows whose tags hold indexes into those lists. The
 * refresh methods measure again and compare with the kept lists: an equal layout is written in
 * place, another one rebuilds the group. Shapes are held by plain pointer, so the refresh and edit
 * paths call SubjectAlive before they use one. Edits arrive through itemEdited and are routed by
 * tag.
 */
#include "measure/panes/properties/ui/property_list.h"

#include "measure/model/measure_events.h"
#include "measure/objects/object_kind.h"
#include "measure/objects/relation_rows.h"
#include "measure/panes/properties/group_results.h"
#include "measure/panes/properties/property_item_table.h"
#include "measure/panes/properties/property_subject.h"
#include "measure/panes/properties/segment_values.h"
#include "measure/panes/ui/segment_value_export.h"
#include "sdk/lngx/lngx.h"

#include <QDateTime>
#include <QDir>
#include <QStandardItemModel>
#include <QUrl>

namespace {

// Gives null for a null shape, a shape without a layer, or a layer that is not a CLayer.
LayerSet* SetOf(const ::Shape* shape) {
    auto* layer = shape ? dynamic_cast<CLayer*>(shape->layer) : nullptr;
    return layer ? layer->owner() : nullptr;
}

// Supplies the parent widget for the name dialog. The isWidgetType test is what makes the
// static_cast valid; without a widget the result is null.
QWidget* ViewWidgetOf(const ::Shape* shape) {
    LayerSet* set = SetOf(shape);
    QObject* view = set ? set->ViewWindow() : nullptr;
    return view && view->isWidgetType() ? static_cast<QWidget*>(view) : nullptr;
}

// Lists, label types and label positions share one cell kind. They differ in how the list index
// maps to the item's values, which WriteAppearanceValue and ApplyAppearanceEdit handle by editor
// kind.
GridCell CellForKind(int kind) {
    switch (EditorOf(kind)) {
    case PropertyEditor::Integer:
        return GridCell::Integer;
    case PropertyEditor::YesNo:
        return GridCell::YesNo;
    case PropertyEditor::Colour:
        return GridCell::Colour;
    case PropertyEditor::LineStyle:
        return GridCell::LineStyle;
    case PropertyEditor::Arrow:
        return GridCell::Arrow;
    case PropertyEditor::Font:
        return GridCell::Font;
    case PropertyEditor::List:
    case PropertyEditor::LabelType:
    case PropertyEditor::LabelPosition:
        return GridCell::List;
    case PropertyEditor::EditButton:
        return GridCell::EditButton;
    case PropertyEditor::NameButton:
        return GridCell::NameButton;
    default:
        return GridCell::ReadOnly;
    }
}

// The object is required because both the list's options and the export are made from it.
bool IsSegmentRow(const ResultRow& row) {
    return (row.kind == int(SegmentValueKind::Lengths) || row.kind == int(SegmentValueKind::Angles)) &&
           row.object;
}

} // namespace

CPropertyList::CPropertyList(QWidget* parent) : PropertyGrid(parent) {
    // The order of these calls fixes the group indexes: appearance is 0, calculation 1 and
    // coordinates 2. A group added in between would shift the rows into the wrong groups.
    AddGroup(lngx_string("ids_appearance"));
    AddGroup(lngx_string("ids_calculation"));
    AddGroup(lngx_string("ids_coordinates"));
    setAccessibleName(lngx_string("ids_properties"));
    connect(this, &PropertyGrid::itemEdited, this, &CPropertyList::OnItemChanged);
    connect(this, &PropertyGrid::editDialogRequested, this, &CPropertyList::OnEditDialogRequest);
    connect(this, &PropertyGrid::editNameRequested, this, &CPropertyList::OnEditNameRequest);
}

CustomCalculationRunner* CPropertyList::Runner() const {
    return findRunner_ ? findRunner_() : nullptr;
}

void CPropertyList::Relayout() {
    doItemsLayout();
}

void CPropertyList::RemoveGroupItems(int group) {
    ClearGroup(group);
}

void CPropertyList::RemoveAllItems() {
    for (int g = 0; g < 3; ++g)
        RemoveGroupItems(g);
}

// Drops the subject but neither the grid rows nor the kept lists. RemoveAllItems and ClearKept do
// those, and the three are combined as each caller needs.
void CPropertyList::Forget() {
    shown_ = Shown::Nothing;
    shape_ = second_ = nullptr;
    group_.reset();
}

void CPropertyList::ClearKept() {
    items_.clear();
    coordinates_.clear();
    rows_.clear();
}

// Checks the held pointers with ShapeExists before anyone dereferences them. If a shape has gone,
// this also empties the grid and the kept lists, so after a false result the caller must return
// without touching value cells or subject.
bool CPropertyList::SubjectAlive() {
    bool alive = true;
    switch (shown_) {
    case Shown::Object:
        alive = ShapeExists(shape_);
        break;
    case Shown::Pair:
        alive = ShapeExists(shape_) && ShapeExists(second_);
        break;
    case Shown::Composite:
        // One missing member is enough to drop the whole group.
        for (::Shape* member : group_->members)
            alive = alive && ShapeExists(member);
        break;
    case Shown::Nothing:
        return false;
    }
    if (!alive) {
        RemoveAllItems();
        Forget();
        ClearKept();
    }
    return alive;
}

// ---- choosing what to show ----

void CPropertyList::RebuildForSelection() {
    // The current cell is given up first, before the rows it may belong to are removed.
    setCurrentIndex(QModelIndex());
    const SelectedSubject now = FindSelectedSubject(ActiveLayerSet());
    using K = SelectedSubject::Kind;
    auto showNow = [this, &now] {
        RemoveAllItems();
        switch (now.kind) {
        case K::Object:
            ShowShape(now.object);
            break;
        case K::Composite:
            ShowGroup(*now.group);
            break;
        case K::Pair:
            ShowPair(now.object, now.second);
            break;
        case K::Nothing:
            Forget();
            ClearKept();
            break;
        }
    };
    // The same subject keeps its rows and is not measured again here; new values come through the
    // update and refresh methods. The order within a pair counts: going from A, B to B, A is a
    // change and rebuilds the rows.
    bool same = false;
    if (shown_ == Shown::Object && now.kind == K::Object)
        same = now.object == shape_;
    else if (shown_ == Shown::Composite && now.kind == K::Composite)
        same = SameGroup(*now.group, *group_);
    else if (shown_ == Shown::Pair && now.kind == K::Pair)
        same = now.object == shape_ && now.second == second_;
    if (!same)
        showNow();
    Relayout();
}

// The builders append, so the groups must be empty on entry; RebuildForSelection empties them
// first.
void CPropertyList::ShowShape(::Shape* shape) {
    Forget();
    ClearKept();
    shown_ = Shown::Object;
    shape_ = shape;
    MeasureResults results;
    results.request = MeasureResults::kItems | MeasureResults::kPointRefs | MeasureResults::kRows;
    shape->Results().CollectResults(results, false);
    items_ = std::move(results.items);
    coordinates_ = CoordinateItemsOf(*shape, results);
    rows_ = std::move(results.rows);
    BuildAppearanceItems();
    BuildResultItems();
    BuildCoordinateItems();
    Relayout();
}

// Keeps a copy of the group, and Forget resets the old copy first, so the argument must not refer
// to group_ itself. No point references are requested, and the coordinates group stays empty.
void CPropertyList::ShowGroup(const ShapeGroup& group) {
    Forget();
    ClearKept();
    shown_ = Shown::Composite;
    group_ = group;
    MeasureResults results;
    results.request = MeasureResults::kItems | MeasureResults::kRows;
    CollectGroupResults(results, *group_, false, Runner());
    items_ = std::move(results.items);
    rows_ = std::move(results.rows);
    BuildAppearanceItems();
    BuildResultItems();
    Relayout();
}

void CPropertyList::ShowPair(::Shape* first, ::Shape* second) {
    Forget();
    ClearKept();
    shown_ = Shown::Pair;
    shape_ = first;
    second_ = second;
    MeasureResults results;
    results.request = MeasureResults::kRows;
    // If the pair cannot be measured, it still remains the shown subject with an empty grid, so a
    // later update can fill in the rows.
    if (MeasureObjectPair(results, first->Values(), second->Values())) {
        rows_ = std::move(results.rows);
        BuildResultItems();
    }
    Relayout();
}

// ---- refreshing ----

void CPropertyList::UpdateShapeValues(bool useCache) {
    // Must come before any use of shape_, second_ or group_, since the shapes may have been
    // deleted since the last call.
    if (!SubjectAlive())
        return;
    if (shown_ == Shown::Object) {
        MeasureResults results;
        results.request = MeasureResults::kPointRefs | MeasureResults::kRows;
        shape_->Results().CollectResults(results, useCache);
        std::vector<CoordinateItem> coordinates = CoordinateItemsOf(*shape_, results);
        bool rebuilt = false;
        // With the same layout the existing cells are rewritten, which keeps the point number
        // chosen in a point list. A rebuild starts again at point 1.
        if (SameCoordinateLayout(coordinates_, coordinates)) {
            coordinates_ = std::move(coordinates);
            UpdateCoordinateItems();
        } else {
            coordinates_ = std::move(coordinates);
            RemoveGroupItems(Coordinates);
            BuildCoordinateItems();
            rebuilt = true;
        }
        if (CompareResultLayout(rows_, results.rows) == 0) {
            // rows_ is replaced only after this call, because UpdateResultItems compares the fresh
            // rows with the old ones.
            UpdateResultItems(results.rows);
            rows_ = std::move(results.rows);
        } else {
            rows_ = std::move(results.rows);
            RemoveGroupItems(Calculation);
            BuildResultItems();
            rebuilt = true;
        }
        // Cells written in place repaint themselves; a rebuilt group needs a new layout.
        if (rebuilt)
            Relayout();
        return;
    }
    MeasureResults results;
    results.request = MeasureResults::kRows;
    if (shown_ == Shown::Composite)
        CollectGroupResults(results, *group_, useCache, Runner());
    else
        MeasureObjectPair(results, shape_->Values(), second_->Values());
    ApplyResults(results);
}

// Takes the rows out of the argument by move, so the caller must not read them afterwards.
void CPropertyList::ApplyResults(MeasureResults& fresh) {
    if (CompareResultLayout(rows_, fresh.rows) != 0) {
        rows_ = std::move(fresh.rows);
        RemoveGroupItems(Calculation);
        BuildResultItems();
        Relayout();
        return;
    }
    UpdateResultItems(fresh.rows);
    rows_ = std::move(fresh.rows);
}

void CPropertyList::RefreshCalculation() {
    if (!SubjectAlive())
        return;
    // For a scale bar the appearance items are refreshed instead of the result rows.
    if (shown_ == Shown::Object && shape_->GetObjectKind() == ObjectKind::ScaleBar) {
        MeasureResults results;
        results.request = MeasureResults::kItems;
        shape_->Results().CollectResults(results, false);
        // The comparison has three outcomes here: 1 leaves everything as it is, 0 rewrites the
        // values in the existing rows, and anything else rebuilds the group.
        const int same = CompareAppearance(items_, results.items);
        if (same == 1)
            return;
        items_ = std::move(results.items);
        if (same == 0) {
            UpdateAppearanceItems();
            viewport()->update();
        } else {
            RemoveGroupItems(Appearance);
            BuildAppearanceItems();
            Relayout();
        }
        return;
    }
    if (shown_ == Shown::Object) {
        MeasureResults results;
        results.request = MeasureResults::kRows;
        shape_->Results().CollectResults(results, false);
        ApplyResults(results);
        return;
    }
    MeasureResults results;
    results.request = MeasureResults::kRows;
    if (shown_ == Shown::Composite)
        CollectGroupResults(results, *group_, false, Runner());
    else
        MeasureObjectPair(results, shape_->Values(), second_->Values());
    ApplyResults(results);
}

void CPropertyList::RefreshAppearance() {
    if (!SubjectAlive())
        return;
    MeasureResults results;
    results.request = MeasureResults::kItems;
    if (shown_ == Shown::Object) {
        shape_->Results().CollectResults(results, false);
        // Goes on only when the new items fit the existing rows, since the rows are written in
        // place below and not rebuilt.
        if (CompareAppearance(items_, results.items) != 0)
            return;
    } else if (shown_ == Shown::Composite && !group_->members.empty()) {
        // Only the items are wanted here, so cached results are allowed and no custom calculation
        // runner is passed.
        CollectGroupResults(results, *group_, true, nullptr);
    } else {
        return;
    }
    items_ = std::move(results.items);
    UpdateAppearanceItems();
    viewport()->update();
}

// ---- group 0: appearance ----

void CPropertyList::WriteAppearanceValue(QStandardItem* value, const PropertyItem& item) {
    // Uses the guarded setters, so filling a cell is never reported as an edit. For most editors
    // values[0] is the current value; for the number, line style, arrow and list editors values[1]
    // and values[2] are its limits.
    const int kind = item.id;
    switch (EditorOf(kind)) {
    case PropertyEditor::Integer:
    case PropertyEditor::LineStyle:
    case PropertyEditor::Arrow:
    case PropertyEditor::YesNo:
        SetCellValue(value,
                     EditorOf(kind) == PropertyEditor::YesNo ? (item.values[0] ? 1 : 0) : item.values[0]);
        break;
    case PropertyEditor::Colour:
        SetCellColour(value, ItemColour(item), ItemDefaultColour(item));
        break;
    case PropertyEditor::Font:
        // The validity test matters for a new cell: an empty variant converts to a default QFont,
        // which may equal the item's font, and the cell would then stay blank.
        if (value->data(GridRole::Value).value<QFont>() != item.font ||
            !value->data(GridRole::Value).isValid())
            SetCellValue(value, item.font);
        break;
    case PropertyEditor::List:
        SetCellValue(value, ClampToRange(item.values[0], item.values[1], item.values[2]));
        break;
    case PropertyEditor::LabelType:
        // The cell holds a position in the list, not the content code itself. LabelContentAt turns
        // the position back when the user picks an entry.
        SetCellValue(value, LabelTypeIndex(item.values[0], item.values[1]));
        break;
    case PropertyEditor::LabelPosition:
        // Only the low byte is the list index, so a stored -1 would appear as 255, the same code
        // ApplyAppearanceEdit uses for a negative entry.
        SetCellValue(value, item.values[0] & 0xFF);
        break;
    case PropertyEditor::EditButton:
    case PropertyEditor::NameButton:
        SetCellText(value, item.text);
        break;
    case PropertyEditor::None:
        break;
    }
}

void CPropertyList::BuildAppearanceItems() {
    QStandardItem* group = Group(Appearance);
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const PropertyItem& item = items_[i];
        // A skipped item takes no row, so a row's number can differ from its item's index. If item
        // 0 is skipped, item 1 sits in row 0 with the tag 0x10000001.
        if (item.id < 0 || item.id > PropertyKind::Last)
            continue;
        QStandardItem* value = AddRow(group, GetPropertyItemCaption(item.id), CellForKind(item.id),
                                      GridTag::Property + unsigned(i));
        switch (EditorOf(item.id)) {
        case PropertyEditor::LineStyle:
        case PropertyEditor::Arrow:
        case PropertyEditor::List:
        case PropertyEditor::LabelPosition:
            // This write needs no guard, because OnDataChanged does not treat the arrow style role
            // as an edit.
            value->setData(ArrowStyleOf(item.id), GridRole::ArrowStyle);
            SetCellOptions(value, PropertyListOptions(item.id));
            break;
        case PropertyEditor::LabelType:
            // Which label types are offered depends on the item's own values[0], so the list is
            // made per item and not per kind.
            SetCellOptions(value, LabelTypeOptions(item.values[0]));
            break;
        default:
            break;
        }
        WriteAppearanceValue(value, item);
    }
    if (group->rowCount() > 0)
        expand(group->index());
}

void CPropertyList::UpdateAppearanceItems() {
    // Cells are found by tag and not by row, because items that were skipped while building have
    // no row.
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (QStandardItem* value = FindByTag(Appearance, GridTag::Property + unsigned(i)))
            WriteAppearanceValue(value, items_[i]);
}

// ---- group 2: coordinates ----

void CPropertyList::BuildCoordinateItems() {
    // A point takes two rows, X and Y; a non-empty point list takes three, number, X and Y.
    // UpdateCoordinateItems and ApplyCoordinateEdit compute positions from this order, so a change
    // here has to be made there as well.
    QStandardItem* group = Group(Coordinates);
    for (std::size_t i = 0; i < coordinates_.size(); ++i) {
        const CoordinateItem& item = coordinates_[i];
        const unsigned tag = GridTag::Coordinate + unsigned(i);
        // All rows of one item carry the same tag; the axis role says which of them was edited.
        auto add = [&](const QString& caption, int v, char axis) {
            QStandardItem* value = AddRow(group, caption, GridCell::Integer, tag);
            value->setData(int(axis), GridRole::Axis);
            SetCellValue(value, v);
        };
        if (item.kind == CoordinateItem::Kind::Point) {
            const bool named = !item.name.isEmpty();
            add(named ? item.name + QStringLiteral(".X") : QStringLiteral("X"), item.point.x, 'X');
            add(named ? item.name + QStringLiteral(".Y") : QStringLiteral("Y"), item.point.y, 'Y');
        } else if (!item.points.empty()) {
            // Only one point of a list is visible at a time. The number cell selects it, counting
            // from 1.
            add(lngx_string("ids_lnum"), 1, 'N');
            add(QStringLiteral("X"), item.points.front().x, 'X');
            add(QStringLiteral("Y"), item.points.front().y, 'Y');
        }
    }
    if (group->rowCount() > 0)
        expand(group->index());
}

// The position is the row of the number cell, with X and Y in the next two rows. With position 0
// and number 3, points[2] is written to rows 1 and 2. A number outside the list leaves the cells
// unchanged, but itemIndex is not checked and must be valid.
void CPropertyList::ShowPointOfList(int itemIndex, int position, int number) {
    const CoordinateItem& item = coordinates_[std::size_t(itemIndex)];
    if (number < 1 || number > int(item.points.size()))
        return;
    const POINT p = item.points[std::size_t(number - 1)];
    if (QStandardItem* x = ValueAt(Coordinates, position + 1))
        SetCellValue(x, int(p.x));
    if (QStandardItem* y = ValueAt(Coordinates, position + 2))
        SetCellValue(y, int(p.y));
}

void CPropertyList::UpdateCoordinateItems() {
    for (std::size_t i = 0; i < coordinates_.size(); ++i) {
        const CoordinateItem& item = coordinates_[i];
        if (item.kind == CoordinateItem::Kind::Point) {
            // With two rows per point, item 1 has its X in row 2 and its Y in row 3.
            if (QStandardItem* x = ValueAt(Coordinates, int(2 * i)))
                SetCellValue(x, int(item.point.x));
            if (QStandardItem* y = ValueAt(Coordinates, int(2 * i + 1)))
                SetCellValue(y, int(item.point.y));
            continue;
        }
        QStandardItem* number = ValueAt(Coordinates, int(3 * i));
        if (!number || item.points.empty())
            continue;
        // Keeps the point the user was looking at. The number is clamped to the new count because
        // the list may have become shorter.
        const int shown = ClampPointNumber(number->data(GridRole::Value).toInt(), int(item.points.size()));
        SetCellValue(number, shown);
        ShowPointOfList(int(i), int(3 * i), shown);
    }
}

// ---- group 1: calculated results ----

void CPropertyList::BuildResultItems() {
    // Each result gets exactly one row in the order of rows_, which is why UpdateResultItems can
    // find its cell by index alone.
    QStandardItem* group = Group(Calculation);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const ResultRow& row = rows_[i];
        const unsigned tag = GridTag::Result + unsigned(i);
        if (IsSegmentRow(row)) {
            QStandardItem* value = AddRow(group, row.caption, GridCell::Segment, tag);
            // The list holds the segment values followed by the export actions. It rests on entry
            // 0, and picking an action is handled in OnItemChanged.
            SetCellOptions(value, SegmentListOptions(*row.object, SegmentValueKind(row.kind)));
            SetCellValue(value, 0);
        } else {
            QStandardItem* value = AddRow(group, row.caption, GridCell::ReadOnly, tag);
            SetCellText(value, row.value);
        }
    }
    if (group->rowCount() > 0)
        expand(group->index());
}

// Expects rows_ to hold the old rows still and both lists to have the same layout; the callers
// check this with CompareResultLayout. Plain text rows are written only where the value differs
// from the old one.
void CPropertyList::UpdateResultItems(const std::vector<ResultRow>& fresh) {
    for (std::size_t i = 0; i < fresh.size() && i < rows_.size(); ++i) {
        QStandardItem* value = ValueAt(Calculation, int(i));
        if (!value)
            continue;
        const ResultRow& row = fresh[i];
        if (rows_[i].object) {
            if (GridCell(value->data(GridRole::Cell).toInt()) != GridCell::Segment || !row.object)
                continue;
            SetCaption(value, row.caption);
            // Refilled only when a value changed: the list is the same otherwise.
            QStringList options = SegmentListOptions(*row.object, SegmentValueKind(row.kind));
            if (options != value->data(GridRole::Options).toStringList())
                SetCellOptions(value, options);
            // Brings the list back to its first entry, even when its options did not change.
            SetCellValue(value, 0);
        } else if (row.value != rows_[i].value) {
            SetCaption(value, row.caption);
            SetCellText(value, row.value);
        }
    }
}

// ---- edits ----

void CPropertyList::OnItemChanged(QStandardItem* value) {
    // Edits are applied for a single object only. SubjectAlive comes last because it may delete
    // the rows, the given cell among them, and nothing may read the cell after that.
    if (shown_ != Shown::Object || !value || !SubjectAlive())
        return;
    const unsigned data = value->data(GridRole::Tag).toUInt();
    // The tag splits into source and index: 0x20000003 is the coordinate item with index 3.
    const int index = GridTag::IndexOf(data);
    switch (GridTag::Of(data)) {
    case GridTag::Property:
        if (ApplyAppearanceEdit(index, value))
            viewport()->update();
        break;
    case GridTag::Coordinate:
        if (ApplyCoordinateEdit(index, value))
            viewport()->update();
        break;
    case GridTag::Result: {
        if (index >= int(rows_.size()) || !IsSegmentRow(rows_[std::size_t(index)]))
            return;
        // The row is copied, so the steps below do not depend on rows_ staying as it is.
        const ResultRow row = rows_[std::size_t(index)];
        const int selected = value->data(GridRole::Value).toInt();
        // The list works as a menu, so it returns to its first entry at once. The selection has to
        // be read before this line.
        SetCellValue(value, 0);
        const int first = FirstSegmentActionIndex(*row.object, SegmentValueKind(row.kind));
        // Entries before the first action are plain values and do nothing when picked. If the
        // first action is at index 5, picking 6 runs action 1.
        if (selected >= first && selected - first < 3)
            ExportSegments(*row.object, row.kind, selected - first);
        break;
    }
    default:
        break;
    }
}

// Checks the entry, stores it in the kept item and passes the item to the shape. The result does
// not tell whether the shape changed: true means the cell was corrected and the caller should
// repaint.
bool CPropertyList::ApplyAppearanceEdit(int index, QStandardItem* value) {
    if (index < 0 || index >= int(items_.size()))
        return false;
    PropertyItem& item = items_[std::size_t(index)];
    const int kind = item.id;
    if (kind < 0 || kind > PropertyKind::Last)
        return false;
    const int entered = value->data(GridRole::Value).toInt();
    bool result = false;
    switch (EditorOf(kind)) {
    case PropertyEditor::Integer:
    case PropertyEditor::LineStyle:
    case PropertyEditor::Arrow: {
        // If the limits are 1 and 10 and 15 is entered, the cell is set back to 10 and the result
        // is true, even when 10 was already the item's value and nothing is applied.
        const int v = ClampToRange(entered, item.values[1], item.values[2]);
        if (v != entered) {
            SetCellValue(value, v);
            result = true;
        }
        if (v == item.values[0])
            return result;
        item.values[0] = v;
        break;
    }
    case PropertyEditor::Colour: {
        // For a colour, values[1] is the automatic colour, which replaces the -1 of the automatic
        // choice.
        const int colour = entered < 0 ? item.values[1] : entered;
        if (colour == item.values[0])
            return false;
        item.values[0] = colour;
        break;
    }
    case PropertyEditor::YesNo: {
        const int flag = entered ? 1 : 0;
        // Both sides are reduced to 0 or 1, so any non-zero stored flag counts as yes and is not
        // rewritten as 1 for nothing.
        if (flag == (item.values[0] ? 1 : 0))
            return false;
        item.values[0] = flag;
        break;
    }
    case PropertyEditor::Font: {
        // A font is kept in item.font and not in values, so this case applies it itself and leaves
        // before the common call below.
        const QFont font = value->data(GridRole::Value).value<QFont>();
        if (font != item.font) {
            item.font = font;
            shape_->Results().ApplyProperty(item);
        }
        return false;
    }
    case PropertyEditor::List: {
        const int v = ClampToRange(entered, item.values[1], item.values[2]);
        result = v != entered;
        if (result)
            SetCellValue(value, v);
        if (v == item.values[0])
            return result;
        item.values[0] = v;
        break;
    }
    case PropertyEditor::LabelType: {
        // The item stores the content code, so the chosen list position is translated first and
        // then compared with values[1].
        const int content = LabelContentAt(item.values[0], entered);
        if (content == item.values[1])
            return false;
        item.values[1] = content;
        break;
    }
    case PropertyEditor::LabelPosition: {
        // A negative entry is stored as 255; any other is cut to its low byte, matching what
        // WriteAppearanceValue shows.
        const int v = entered < 0 ? 255 : entered & 0xFF;
        if (v == item.values[0])
            return false;
        item.values[0] = v;
        break;
    }
    default:
        return false;
    }
    // The item is a reference into items_, so the kept copy already holds the new value when the
    // shape receives it.
    shape_->Results().ApplyProperty(item);
    return result;
}

// A true result asks the caller to repaint, because cells other than the user's own entry were
// written or the entry was corrected.
bool CPropertyList::ApplyCoordinateEdit(int index, QStandardItem* value) {
    if (index < 0 || index >= int(coordinates_.size()))
        return false;
    LayerSet* set = SetOf(shape_);
    // Without a layer set there is no image to take the limits from, and an empty rectangle is
    // passed on.
    const RECT image = set ? set->imageRect() : RECT{0, 0, 0, 0};
    const char axis = char(value->data(GridRole::Axis).toInt());
    const int entered = value->data(GridRole::Value).toInt();
    CoordinateItem& item = coordinates_[std::size_t(index)];
    if (item.kind == CoordinateItem::Kind::Point) {
        if (axis != 'X' && axis != 'Y')
            return false;
        const int v = ClampToImage(entered, axis, image);
        const bool corrected = v != entered;
        if (corrected)
            SetCellValue(value, v);
        // The -1 stands for an item that is a single point; for a point list the zero-based index
        // of the point is passed instead.
        ApplyCoordinate(*shape_, coordinates_, index, -1, axis, v);
        return corrected;
    }
    const int position = value->row();
    const int count = int(item.points.size());
    // A new number only selects which point is displayed, so X and Y are rewritten and the shape
    // is left alone.
    if (axis == 'N') {
        const int number = ClampPointNumber(entered, count);
        if (number != entered)
            SetCellValue(value, number);
        ShowPointOfList(index, position, number);
        return true;
    }
    if (axis != 'X' && axis != 'Y')
        return false;
    // The number cell is one row above X and two rows above Y. It tells which point of the list
    // the entry belongs to.
    QStandardItem* numberCell = ValueAt(Coordinates, position - (axis == 'X' ? 1 : 2));
    const int number = numberCell ? numberCell->data(GridRole::Value).toInt() : 0;
    if (number < 1 || number > count)
        return false;
    const int v = ClampToImage(entered, axis, image);
    // The shown number counts from 1 and the list from 0, so editing X with number 3 changes
    // points[2].
    ApplyCoordinate(*shape_, coordinates_, index, number - 1, axis, v);
    if (v != entered) {
        SetCellValue(value, v);
        return true;
    }
    return false;
}

void CPropertyList::ExportSegments(const ::Shape& shape, int kind, int action) {
    SegmentExportTarget target;
    target.askPath = dialogs_.askCsvPath ? dialogs_.askCsvPath : [] { return QString(); };
    // The workbook goes to a file of its own and opens in the spreadsheet program.
    if (SegmentExport(action) == SegmentExport::Workbook)
        target.path = QDir::temp().filePath(
            QStringLiteral("segments-%1.xlsx").arg(QDateTime::currentMSecsSinceEpoch()));
    target.openUrl = dialogs_.openUrl ? dialogs_.openUrl : [](const QUrl&) { return true; };
    ExportSegmentValues(this, shape, SegmentValueKind(kind) == SegmentValueKind::Lengths,
                        SegmentExportAction(action), target);
}

void CPropertyList::OnEditDialogRequest() {
    // The request is queued by PressButton, so the subject may have changed or vanished by the
    // time it arrives.
    if (shown_ != Shown::Object || !SubjectAlive() || !dialogs_.editObject)
        return;
    dialogs_.editObject(*shape_);
}

void CPropertyList::OnEditNameRequest() {
    if (shown_ == Shown::Nothing || shown_ == Shown::Pair || !SubjectAlive() || !dialogs_.askName)
        return;
    if (shown_ == Shown::Object) {
        ::Shape* shape = shape_;
        // The pointer is kept in a local because shape_ may change while the dialog is open; the
        // name then still goes to the object it was asked for. That object may also have been
        // deleted, so ShapeExists is tested before its name is read.
        const std::optional<QString> name = dialogs_.askName(ViewWidgetOf(shape), shape->name());
        if (!name || !ShapeExists(shape) || *name == shape->name())
            return;
        shape->SetName(*name);
        // Sent after SetName, so listeners that read the name get the new one.
        shape->NotifyEvent(MeasureEvent::ShapeRenamed);
        shape->Invalidate();
        if (shape->layer)
            shape->layer->CallChangeCallback();
        return;
    }
    if (group_->members.empty())
        return;
    ::Shape* first = group_->members.front();
    const std::optional<QString> entered = dialogs_.askName(ViewWidgetOf(first), group_->name);
    // The selection may have changed during the dialog, so the shown kind and the members are
    // checked again before group_ is used.
    if (!entered || shown_ != Shown::Composite || !SubjectAlive())
        return;
    // The entry is cut to the limit before the comparison, so a long entry that shortens to the
    // present name counts as no change.
    const QString name = entered->left(kGroupNameMaxUnits);
    if (name == group_->name)
        return;
    group_->name = name;
    auto* layer = dynamic_cast<CLayer*>(first->layer);
    if (!layer)
        return;
    // group_ is a copy, so the name has to be written to the layer's own group as well. That group
    // is recognised by having the same members.
    for (ShapeGroup& group : layer->groups())
        if (group.members == group_->members)
            group.name = name;
    LayerSet* set = layer->owner();
    set->CallChangeCallback();
    BroadcastMeasureEvent(set, MeasureEvent::ShapeRenamed, nullptr);
}
