// Names: the automatic names by kind (ShapeState), whether name and value are shown and the text
// of the single label (ShapeDrawing).

#include "measure/objects/shape.h"

#include "measure/objects/object_kind.h"

// The prefix group of an object kind; kinds that share a prefix are counted together.
int ShapeState::GetAutoNameIndex() const {
    switch (GetObjectKind()) {
    case ObjectKind::Point:
        return 1;
    case ObjectKind::Angle:
        return 2;
    case ObjectKind::Line:
    case ObjectKind::MultiSegmentLine:
        return 3;
    case ObjectKind::Rectangle:
        return 4;
    case ObjectKind::Ellipse:
        return 5;
    case ObjectKind::Polygon:
        return 6;
    case ObjectKind::Parallel:
    case ObjectKind::FourPointParallel:
        return 7;
    case ObjectKind::Vertical:
        return 8;
    case ObjectKind::Circle:
        return 9;
    case ObjectKind::Arc:
        return 10;
    case ObjectKind::Annulus:
        return 11;
    case ObjectKind::TwoCircles:
        return 12;
    case ObjectKind::RandomCurve:
    case ObjectKind::MultipointCurve:
        return 13;
    case ObjectKind::ProfileDegree:
        return 14;
    case ObjectKind::CircleHollowness:
        return 15;
    case ObjectKind::PolygonHollowness:
        return 16;
    case ObjectKind::FlatnessRatio:
        return 17;
    default:
        return 0;
    }
}

namespace {

const char* AutoNamePrefix(int index) {
    static const char* prefixes[] = {"",  "Pt", "A",  "L",  "R",  "E",  "Py", "P",  "V",
                                     "C", "Ar", "An", "Tc", "Cv", "Pd", "Ch", "Ph", "Fr"};
    return (index >= 0 && index < 18) ? prefixes[index] : "";
}

} // namespace

// An object without a name of its own is called by its prefix and its place among the objects of
// the same prefix in its layer ("L3"), when automatic names are on.
bool ShapeState::GetDisplayName(QString* out) const {
    if (!name_.isEmpty()) {
        *out = name_;
        return true;
    }
    const int index = GetAutoNameIndex();
    if (!Options().autoName || index == 0) {
        out->clear();
        return false;
    }
    const int n = layer ? layer->AutoNameOrdinal(Self(), index) : 1;
    *out = QStringLiteral("%1%2").arg(QLatin1String(AutoNamePrefix(index))).arg(n);
    return true;
}

// A plain count over the list; a layer that keeps its numbering answers without it.
int ShapeOwner::AutoNameOrdinal(const Shape* shape, int nameGroup) const {
    int n = 1;
    for (const Shape* s : ShapesInOrder()) {
        if (s == shape)
            break;
        if (s->GetAutoNameIndex() == nameGroup)
            ++n;
    }
    return n;
}

// Labels of objects being dragged may be hidden so that they do not flicker along.
bool ShapeDrawing::IsNameShown() const {
    const Shape& shape = figure();
    if (shape.GetObjectKind() == ObjectKind::Text || shape.labelType == 0)
        return false;
    if (!Options().hideMoving)
        return true;
    const ToolState& tools = Tools();
    if (tools.isToolShape && tools.isToolShape(&figure()))
        return false;
    if (tools.isSelectDragging && tools.isSelectDragging() && shape.IsSelected())
        return false;
    return true;
}

bool ShapeDrawing::GetValueText(QString* text) const {
    text->clear();
    return false;
}

// "name=value"; label type 11 shows the name alone.
bool ShapeDrawing::BuildLabelText(QString* text) const {
    const Shape& shape = figure();
    text->clear();
    if (Options().labelName) {
        if (shape.labelType == 11) {
            shape.GetDisplayName(text);
            return !text->isEmpty();
        }
        if (IsNameShown())
            shape.GetDisplayName(text);
    }
    QString value;
    if (IsValueShown() && GetValueText(&value) && !value.isEmpty()) {
        if (!text->isEmpty())
            *text += QLatin1Char('=');
        *text += value;
    }
    return !text->isEmpty();
}
