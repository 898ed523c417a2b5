// Shape: names: the automatic names by kind, whether name and value are shown, and the text of the
// single label.

#include "measure/objects/shape.h"

// The prefix group of an object kind; kinds that share a prefix are counted together.
int Shape::GetAutoNameIndex() const {
    switch (GetObjectKind()) {
    case 0:
        return 1;
    case 1:
        return 2;
    case 2:
    case 19:
        return 3;
    case 3:
        return 4;
    case 5:
        return 5;
    case 6:
        return 6;
    case 8:
    case 14:
        return 7;
    case 9:
        return 8;
    case 10:
        return 9;
    case 11:
        return 10;
    case 12:
        return 11;
    case 13:
        return 12;
    case 16:
    case 17:
        return 13;
    case 20:
        return 14;
    case 21:
        return 15;
    case 22:
        return 16;
    case 23:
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
bool Shape::GetDisplayName(QString* out) const {
    if (!name_.isEmpty()) {
        *out = name_;
        return true;
    }
    const int index = GetAutoNameIndex();
    if (!Options().autoName || index == 0) {
        out->clear();
        return false;
    }
    int n = 1;
    if (layer) {
        for (const Shape* s : layer->ShapesInOrder()) {
            if (s == this)
                break;
            if (s->GetAutoNameIndex() == index)
                ++n;
        }
    }
    *out = QStringLiteral("%1%2").arg(QLatin1String(AutoNamePrefix(index))).arg(n);
    return true;
}

// Labels of objects being dragged may be hidden so that they do not flicker along.
bool Shape::IsNameShown() const {
    if (GetObjectKind() == 7 || labelType == 0)
        return false;
    if (!Options().hideMoving)
        return true;
    const ToolState& tools = Tools();
    if (tools.isToolShape && tools.isToolShape(this))
        return false;
    if (tools.isSelectDragging && tools.isSelectDragging() && IsSelected())
        return false;
    return true;
}

bool Shape::GetValueText(QString* text) const {
    text->clear();
    return false;
}

// "name=value"; label type 11 shows the name alone.
bool Shape::BuildLabelText(QString* text) const {
    text->clear();
    if (Options().labelName) {
        if (labelType == 11) {
            GetDisplayName(text);
            return !text->isEmpty();
        }
        if (IsNameShown())
            GetDisplayName(text);
    }
    QString value;
    if (IsValueShown() && GetValueText(&value) && !value.isEmpty()) {
        if (!text->isEmpty())
            *text += QLatin1Char('=');
        *text += value;
    }
    return !text->isEmpty();
}
