/*
 * Describes the editable defaults of each object kind as groups of items, each bound by closures
 * to a field of a MeasureOptions. Describe builds the groups, ReadObjectDefaults fills in the
 * current values, an editor changes those values, and WriteObjectDefaults limits them and stores
 * them through the same closures. The closures hold references, so the options object must outlive
 * the groups and stay at the same address. Label types are shown as positions in a list and
 * translated to and from stored codes by LabelOptionOf and LabelCodeOf.
 */
#include "measure/model/object_defaults.h"

#include "measure/model/measure_manager.h"
#include "measure/objects/object_kind.h"
#include "sdk/lngx/lngx.h"

#include <algorithm>

namespace {

QString Tr(const char* key) {
    return lngx_string(key);
}

QString Pair(const char* a, const char* b) {
    return QStringLiteral("%1 (%2)").arg(Tr(a), Tr(b));
}

// Code 0 has a fixed caption. Other codes look in slots 0 to 23, and an empty caption falls back
// to the number: code 5 without a caption shows as 5. The clamp keeps an odd code inside the
// array, so 30 looks in slot 23.
QString LabelCaption(const MeasureOptions& o, int code) {
    if (code == 0)
        return Tr("ids_none");
    const QString& c = o.labelCaptions[std::size_t(std::clamp(code, 0, 23))];
    return c.isEmpty() ? QString::number(code) : c;
}

// The position is the stored pen style, 0 solid to 4 dash-dot-dot as in the Windows pen styles, so
// the order is fixed and must agree with the upper limit in Style.
QStringList StyleNames() {
    return {Tr("ids_opt_solid"), Tr("ids_opt_dash"), Tr("ids_opt_dot"), Tr("ids_opt_dashdot"),
            Tr("ids_opt_dashdotdot")};
}

// Builds the items of one group, each bound to a field of the options.
class GroupBuilder {
public:
    GroupBuilder(MeasureOptions& o, QString caption) : o_(o) { group_.caption = std::move(caption); }

    template <typename Field> GroupBuilder& Integer(const char* key, Field& field, int lo, int hi) {
        return Add(DefaultEditor::Integer, Tr(key), field, lo, hi);
    }
    template <typename Field> GroupBuilder& Integer(const QString& caption, Field& field, int lo, int hi) {
        return Add(DefaultEditor::Integer, caption, field, lo, hi);
    }
    // The automatic colour is kept beside the value, because Clamped puts it in place of a
    // negative value when the item is written.
    GroupBuilder& Colour(const char* key, COLORREF& field, unsigned automatic) {
        ObjectDefaultItem& item = Add(DefaultEditor::Colour, Tr(key), field, 0, 0xFFFFFF).Last();
        item.automaticColour = automatic;
        return *this;
    }
    GroupBuilder& Style(const char* key, UINT& field) {
        ObjectDefaultItem& item = Add(DefaultEditor::LineStyle, Tr(key), field, 0, 4).Last();
        item.options = StyleNames();
        return *this;
    }
    template <typename Field> GroupBuilder& Switch(const char* key, Field& field) {
        return Add(DefaultEditor::Switch, Tr(key), field, 0, 1);
    }
    // The limit goes with the arrow style: the calls in Describe pair style 0 with values up to 5,
    // style 1 with up to 1 and style 2 with up to 2.
    GroupBuilder& Arrow(const QString& caption, int& field, int style, int hi) {
        ObjectDefaultItem& item = Add(DefaultEditor::Arrow, caption, field, 0, hi).Last();
        item.arrowStyle = style;
        return *this;
    }
    template <typename Field> GroupBuilder& Choice(const char* key, Field& field, QStringList options) {
        // The value is an index into the options, so three options allow 0 to 2 and four allow 0
        // to 3.
        ObjectDefaultItem& item =
            Add(DefaultEditor::Choice, Tr(key), field, 0, int(options.size()) - 1).Last();
        item.options = std::move(options);
        return *this;
    }
    // Built by hand rather than through Add, because the item's value is a position in the option
    // list while the field holds a label code.
    GroupBuilder& Label(KindStyle& s, int kind) {
        ObjectDefaultItem item;
        item.editor = DefaultEditor::LabelType;
        item.caption = Tr("ids_labeltype");
        item.labelCodes = GetAllowedLabelTypes(kind);
        for (int code : item.labelCodes)
            item.options << LabelCaption(o_, code);
        // The entry for no label comes last, after the allowed codes. That is why the maximum is
        // the number of codes and not one less: codes 3 and 7 give options 0 and 1, and option 2
        // means none.
        item.options << LabelCaption(o_, 0);
        item.maximum = int(item.labelCodes.size());
        // Both closures take their own copy of the codes, as the local item is moved away below;
        // only the style is held by reference.
        const std::vector<int> codes = item.labelCodes;
        item.get = [&s, codes] { return LabelOptionOf(codes, s.label); };
        item.set = [&s, codes](int option) { s.label = std::uint8_t(LabelCodeOf(codes, option)); };
        group_.items.push_back(std::move(item));
        return *this;
    }
    GroupBuilder& LabelPosition(KindStyle& s) {
        return Add(DefaultEditor::LabelPosition, Tr("ids_labelpos"), s.labelPos, 0, 1)
            .Options({Tr("ids_default"), Tr("ids_sheet7")});
    }
    // Width, colour and style of the main pen.
    GroupBuilder& Pen(KindStyle& s, unsigned automatic) {
        return Integer("ids_linewidth", s.pen.lopnWidth.x, 0, 8)
            .Colour("ids_linecolor", s.pen.lopnColor, automatic)
            .Style("ids_linestyle", s.pen.lopnStyle);
    }
    // Uses the auxiliary pen and its switch, so its width, colour and style change independently
    // of the main pen in the same KindStyle.
    GroupBuilder& AuxiliaryLine(KindStyle& s, unsigned automatic) {
        return Switch("ids_mline", s.auxPenOn)
            .Integer("ids_mlinewidth", s.auxPen.lopnWidth.x, 0, 8)
            .Colour("ids_mlinecolor", s.auxPen.lopnColor, automatic)
            .Style("ids_mlinestyle", s.auxPen.lopnStyle);
    }
    GroupBuilder& Fill(KindStyle& s) {
        return Switch("ids_fill", s.brushOn).Colour("ids_fillcolor", s.brushColor, 0xC0C0C0);
    }
    GroupBuilder& Font(TextFontSpec& font) {
        ObjectDefaultItem item;
        item.editor = DefaultEditor::Font;
        item.caption = Tr("ids_font");
        item.font = font;
        item.get = [] { return 0; };
        item.set = [](int) {};
        item.setFont = [&font](const TextFontSpec& f) { font = f; };
        group_.items.push_back(std::move(item));
        return *this;
    }

    // Moves the group out, so it must be the last call on a builder.
    ObjectDefaultGroup Take() { return std::move(group_); }

private:
    // The closures capture the field itself and not the builder, so they go on working after the
    // temporary builder is gone. Values travel as int and are cast back to the field's type on
    // storing; the limits are only recorded here and applied by Clamped.
    template <typename Field>
    GroupBuilder& Add(DefaultEditor editor, const QString& caption, Field& field, int lo, int hi) {
        ObjectDefaultItem item;
        item.editor = editor;
        item.caption = caption;
        item.minimum = lo;
        item.maximum = hi;
        item.get = [&field] { return int(field); };
        item.set = [&field](int v) { field = Field(v); };
        group_.items.push_back(std::move(item));
        return *this;
    }
    // Needs at least one item, and the reference holds only until the next item is added, since
    // the vector may then move its items.
    ObjectDefaultItem& Last() { return group_.items.back(); }
    GroupBuilder& Options(QStringList options) {
        group_.items.back().options = std::move(options);
        return *this;
    }

    MeasureOptions& o_;
    ObjectDefaultGroup group_;
};

// The order of the pushes is the order of the groups in the result. Colours are COLORREF values
// with red in the lowest byte, so 0x0000FF is red and 0xFF3E00 is mostly blue.
std::vector<ObjectDefaultGroup> Describe(MeasureOptions& o) {
    using G = StyleGroup;
    namespace K = ObjectKind;
    std::vector<ObjectDefaultGroup> groups;
    // Takes a finished caption rather than a key, because some captions are joined from two texts
    // by Pair.
    auto plain = [&](const QString& caption, G g, int kind, unsigned colour) {
        KindStyle& s = o.style(g);
        groups.push_back(GroupBuilder(o, caption).Label(s, kind).Pen(s, colour).Take());
    };
    auto filled = [&](const char* key, G g, int kind, unsigned colour) {
        KindStyle& s = o.style(g);
        groups.push_back(GroupBuilder(o, Tr(key)).Label(s, kind).Pen(s, colour).Fill(s).Take());
    };
    // One automatic colour serves both pens, so the main and auxiliary lines go back to the same
    // colour.
    auto auxiliary = [&](const char* key, G g, int kind, unsigned colour) {
        KindStyle& s = o.style(g);
        groups.push_back(
            GroupBuilder(o, Tr(key)).Label(s, kind).Pen(s, colour).AuxiliaryLine(s, colour).Take());
    };
    const QString arrow = Tr("ids_arrow");
    {
        // A point offers only the colour of its pen, and a length from 2 to 16 in place of width
        // and style.
        KindStyle& s = o.style(G::Point);
        groups.push_back(GroupBuilder(o, Tr("ids_point"))
                             .Label(s, K::Point)
                             .Integer("ids_lsize", s.pointLength, 2, 16)
                             .Colour("ids_linecolor", s.pen.lopnColor, 0xFF3E00)
                             .Take());
    }
    {
        KindStyle& s = o.style(G::Line);
        groups.push_back(GroupBuilder(o, Tr("ids_line"))
                             .Label(s, K::Line)
                             .LabelPosition(s)
                             .Pen(s, 0x0000FF)
                             .Arrow(arrow + QLatin1Char('1'), s.arrow1, 0, 5)
                             .Arrow(arrow + QLatin1Char('2'), s.arrow2, 0, 5)
                             .Take());
    }
    {
        // Has its own style group but shares the label types of the plain line, so a change to the
        // types allowed for K::Line reaches both.
        KindStyle& s = o.style(G::Line3P);
        groups.push_back(GroupBuilder(o, Tr("ids_line3p"))
                             .Label(s, K::Line)
                             .Pen(s, 0x0000FF)
                             .Arrow(arrow, s.arrow1, 2, 2)
                             .Take());
    }
    {
        KindStyle& s = o.style(G::LineMulti);
        groups.push_back(GroupBuilder(o, Pair("ids_line", "ids_multicon"))
                             .Label(s, K::MultiSegmentLine)
                             .LabelPosition(s)
                             .Pen(s, 0x0000FF)
                             .Take());
    }
    auxiliary("ids_parallel", G::Parallel, K::Parallel, 0xC000FF);
    auxiliary("ids_line4", G::Parallel4, K::FourPointParallel, 0x800080);
    auxiliary("ids_vertical", G::Vertical, K::Vertical, 0x008000);
    plain(Tr("ids_angle3p"), G::Angle, K::Angle, 0x00FFFF);
    {
        // Shares its allowed label types with the three-point angle, while its style is stored
        // separately.
        KindStyle& s = o.style(G::Angle4P);
        groups.push_back(GroupBuilder(o, Tr("ids_angle4p"))
                             .Label(s, K::Angle)
                             .Pen(s, 0x00FFFF)
                             .Arrow(arrow, s.arrow1, 2, 2)
                             .Take());
    }
    filled("ids_rect", G::Rectangle, K::Rectangle, 0x805000);
    filled("ids_circle", G::Circle, K::Circle, 0x00C0C0);
    plain(Tr("ids_arc"), G::Arc, K::Arc, 0x00FFD2);
    filled("ids_annulus", G::Annulus, K::Annulus, 0x00C0C0);
    filled("ids_twocircles", G::TwoCircle, K::TwoCircles, 0x00C026);
    filled("ids_ellipse", G::Ellipse, K::Ellipse, 0x0042FF);
    filled("ids_polygon", G::Poly, K::Polygon, 0x508000);
    plain(Pair("ids_curve", "ids_randomcon"), G::Curve1, K::RandomCurve, 0x508000);
    {
        KindStyle& s = o.style(G::Curve2);
        groups.push_back(GroupBuilder(o, Pair("ids_curve", "ids_multicon"))
                             .Label(s, K::MultipointCurve)
                             .LabelPosition(s)
                             .Pen(s, 0x508000)
                             .Take());
    }
    {
        // The scale bar has its own structure instead of a KindStyle, so its items are listed
        // singly. Width and font size are percentages from 25 to 400.
        ScaleBarDefaults& b = o.scaleBar;
        // The rotation field stores the position in the list and not the angle: 1 is shown as 90
        // and 3 as 270.
        const QString degrees = Tr("ids_anglesym1");
        groups.push_back(
            GroupBuilder(o, Tr("ids_scalebar"))
                .Integer(QStringLiteral("%1(%)").arg(Tr("ids_linewidth")), b.widthPercent, 25, 400)
                .Colour("ids_linecolor", b.penColor, 0x0000FF)
                .Integer(QStringLiteral("%1(%)").arg(Tr("ids_fontsize")), b.fontSizePercent, 25, 400)
                .Choice("ids_fontweight", b.fontWeight,
                        {Tr("ids_fontweightnormal"), Tr("ids_fontweightbold"), Tr("ids_fontweightheavy")})
                .Colour("ids_textcolor", b.textColor, 0x0000FF)
                .Switch("ids_ltrans", b.bkMode)
                .Colour("ids_lbkclr", b.bkColor, 0xFFFFFF)
                .Choice("ids_rotate", b.rotate,
                        {QStringLiteral("0") + degrees, QStringLiteral("90") + degrees,
                         QStringLiteral("180") + degrees, QStringLiteral("270") + degrees})
                .Take());
    }
    {
        // Text also has a structure of its own. Its pen draws the frame and has its own switch,
        // and the alignment is stored as 0 left, 1 centre, 2 right.
        TextDefaults& t = o.text;
        groups.push_back(GroupBuilder(o, Tr("ids_text"))
                             .Switch("ids_lframe", t.penOn)
                             .Integer("ids_linewidth", t.pen.lopnWidth.x, 0, 8)
                             .Colour("ids_linecolor", t.pen.lopnColor, 0x800000)
                             .Style("ids_linestyle", t.pen.lopnStyle)
                             .Switch("ids_fill", t.brushOn)
                             .Colour("ids_fillcolor", t.brush.lbColor, 0xC0C0C0)
                             .Font(t.font)
                             .Colour("ids_textcolor", t.color, 0x0000FF)
                             .Choice("ids_textalign", t.format,
                                     {Tr("ids_textleft"), Tr("ids_toolbarcenter"), Tr("ids_textright")})
                             .Take());
    }
    {
        // No label type is offered here, so the label field of this style cannot be changed
        // through its group.
        KindStyle& s = o.style(G::Arrow);
        groups.push_back(GroupBuilder(o, Tr("ids_arrow"))
                             .Integer("ids_linewidth", s.pen.lopnWidth.x, 0, 8)
                             .Colour("ids_linecolor", s.pen.lopnColor, 0x0000FF)
                             .Arrow(arrow, s.arrow1, 1, 1)
                             .Take());
    }
    plain(Tr("ids_pdegree"), G::ProfileDegree, K::ProfileDegree, 0x605078);
    plain(Tr("ids_fratio"), G::FlatnessRatio, K::FlatnessRatio, 0x60C060);
    plain(Tr("ids_chollowness"), G::CircleHollowness, K::CircleHollowness, 0x6078FF);
    plain(Tr("ids_phollowness"), G::PolyHollowness, K::PolygonHollowness, 0x5050C0);
    return groups;
}

// A negative colour means automatic and becomes the item's automatic colour; others keep their low
// 24 bits, so 0x1FF0000 becomes 0xFF0000. Other values go to the nearest limit: a line width of 12
// becomes 8. Fonts must not come here, as their value means nothing.
int Clamped(const ObjectDefaultItem& item, int v) {
    if (item.editor == DefaultEditor::Colour)
        return v < 0 ? int(item.automaticColour) : (v & 0xFFFFFF);
    return std::clamp(v, item.minimum, item.maximum);
}

} // namespace

// With codes 3 and 7, code 7 gives option 1 and code 0 gives option 2, the entry for none. A code
// that is not allowed, such as 9, gives option 0, so reading and then writing the defaults
// replaces it with 3.
int LabelOptionOf(const std::vector<int>& codes, int code) {
    if (code == 0)
        return int(codes.size());
    const auto at = std::find(codes.begin(), codes.end(), code);
    return at == codes.end() ? 0 : int(at - codes.begin());
}

int LabelCodeOf(const std::vector<int>& codes, int option) {
    // Must come before the range test, which would call front() on an empty list for an option
    // such as 1.
    if (codes.empty())
        return 0;
    if (option == int(codes.size()))
        return 0;
    // An option outside the list takes the first code: with codes 3 and 7, both -1 and 5 give 3.
    if (option < 0 || option > int(codes.size()))
        return codes.front();
    return codes[std::size_t(option)];
}

// Non-colour values are limited on reading, so an editor starts from an allowed one. Colours stay
// as stored, so a negative automatic colour is still recognisable until it is written. Fonts were
// already copied while the groups were built.
std::vector<ObjectDefaultGroup> ReadObjectDefaults(MeasureOptions& options) {
    std::vector<ObjectDefaultGroup> groups = Describe(options);
    for (ObjectDefaultGroup& g : groups)
        for (ObjectDefaultItem& item : g.items)
            if (item.editor != DefaultEditor::Font)
                item.value = item.editor == DefaultEditor::Colour ? item.get() : Clamped(item, item.get());
    return groups;
}

// Stores into whichever options object the groups were read from, which must still exist.
void WriteObjectDefaults(std::vector<ObjectDefaultGroup>& groups) {
    for (ObjectDefaultGroup& g : groups)
        for (ObjectDefaultItem& item : g.items) {
            if (item.editor == DefaultEditor::Font) {
                item.setFont(item.font);
                continue;
            }
            // The limited value is put back into the item too, so the caller's groups show what
            // was stored.
            item.value = Clamped(item, item.value);
            item.set(item.value);
        }
}

std::vector<ObjectDefaultGroup> BuiltInObjectDefaults(const MeasureOptions& current) {
    // The groups stay bound to this copy; the page takes only their values.
    static MeasureOptions builtIn;
    // Starting from the current options keeps the user's settings in whatever the fill below
    // leaves alone. The object is static because the returned closures refer to it after the call;
    // a later call overwrites it, but values already handed out in earlier groups do not change.
    builtIn = current;
    FillBuiltInObjectDefaults(builtIn);
    std::vector<ObjectDefaultGroup> groups = ReadObjectDefaults(builtIn);
    // Every colour goes back to its item's automatic colour.
    for (ObjectDefaultGroup& g : groups)
        for (ObjectDefaultItem& item : g.items)
            if (item.editor == DefaultEditor::Colour)
                item.value = int(item.automaticColour);
    // Passing these groups to WriteObjectDefaults would change only the static copy; to take
    // effect, the values must be carried into groups read from the live options.
    return groups;
}
