// Every figure type and variant, measured, hit, edited, drawn and written: a digest of each part of
// its behaviour compared with the one it had before the figures took their defaults from the Shape
// roles. A figure that drops an override in favour of a default must come out the same here.

#include "measure/objects/angle_shape.h"
#include "measure/objects/circle_shape.h"
#include "measure/objects/line2_shape.h"
#include "measure/objects/object_kind.h"
#include "measure/objects/point_shape.h"
#include "measure/objects/poly_shape.h"
#include "measure/objects/rect_shape.h"
#include "measure/objects/scalebar_shape.h"
#include "measure/objects/text_shape.h"
#include "test_shapes.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <set>
#include <string>

namespace {

using Maker = std::function<std::unique_ptr<Shape>()>;

// One hash for each part of the behaviour, so that a mismatch tells which part changed. The hash
// itself cannot tell how it changed.
struct Digest {
    std::string identity, hits, values, record, editing, labels, drawing, properties;
};

// A running 64-bit hash in the manner of FNV-1a: each byte is xored in, then the whole is
// multiplied. The result depends on the order of the Add calls, so moving, adding or leaving out
// one call in the functions below changes the stored digests.
class Text64 {
public:
    void Add(const QString& s) { Add(s.toStdString()); }
    void Add(const std::string& s) {
        // The bytes are taken as unsigned char, since a signed one above 0x7F would be
        // sign-extended and flip the upper bits of the hash too.
        for (unsigned char c : s)
            hash_ = (hash_ ^ c) * 1099511628211ull;
        // 0xFF does not occur in UTF-8, so it marks the end of a text: "ab" then "c" hashes
        // differently from "a" then "bc".
        hash_ = (hash_ ^ 0xFFu) * 1099511628211ull;
    }
    // Four decimals absorb rounding noise: 25.00001 and 25 both hash as "25.0000". The sign of a
    // negative zero still counts, as it prints "-0.0000". Longer output is cut to 39 characters by
    // snprintf.
    void Add(double v) {
        char b[40];
        std::snprintf(b, sizeof b, "%.4f", v);
        Add(std::string(b));
    }
    // Callers cast to long long because an int or a bool converts equally well to double and to
    // long long, which would make the call ambiguous.
    void Add(long long v) { Add(std::to_string(v)); }
    // Raw bytes go in unformatted, and the bar with its end mark separates one record from the
    // next.
    void Add(const std::vector<std::uint8_t>& bytes) {
        for (std::uint8_t c : bytes)
            hash_ = (hash_ ^ c) * 1099511628211ull;
        Add(std::string("|"));
    }
    std::string Hex() const {
        char b[20];
        // Padded to 16 digits, as the strings in kBefore are; a hash with leading zeros would
        // otherwise not compare equal.
        std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(hash_));
        return b;
    }

private:
    // The starting value enters into every stored digest, so changing it would invalidate the
    // whole table.
    std::uint64_t hash_ = 1469598103934665603ull;
};

// Clicks as the drawing tool gives them, until the figure says it is complete.
template <typename S> std::unique_ptr<S> Clicked(std::unique_ptr<S> s, const std::vector<POINT>& clicks) {
    // The first point comes from the constructor, so the list holds only the later clicks. Each is
    // tracked before it is added, as the mouse moves before it clicks. AddPoint returns false once
    // the figure has its last point, and any clicks left over are ignored.
    for (POINT c : clicks) {
        s->Editing().TrackPoint(c, 0);
        if (!s->Editing().AddPoint(c, 0))
            break;
    }
    return s;
}

// Takes in what a figure says about itself without being changed: kind, handles, label anchor,
// geometry, calibrated points and record version.
void AddIdentity(Shape& s, Text64& h) {
    h.Add((long long)s.GetObjectKind());
    h.Add((long long)s.GetDrawType());
    const int n = s.Editing().GetHandleCount();
    h.Add((long long)n);
    // Runs from 0 to n + 1, so the answers for numbers just outside the handles are fixed too. A
    // figure with 3 handles is asked for 0 to 4.
    for (int i = 0; i <= n + 1; ++i) {
        const PointD p = s.Editing().GetHandlePoint(i);
        h.Add(p.x);
        h.Add(p.y);
        // One coordinate of each corner is hashed: the left edge from the first and the bottom
        // edge from the second.
        PointD tl, br;
        s.Editing().GetHandleRect(i, &tl, &br);
        h.Add(tl.x);
        h.Add(br.y);
        h.Add((long long)s.Editing().GetHandleCursor(i));
    }
    h.Add((long long)s.Drawing().IsNameShown());
    h.Add((long long)s.Drawing().IsValueShown());
    h.Add((long long)s.Drawing().HasSingleLabel());
    // Starts at (0, 0), so a figure that gives no anchor and leaves the point alone still hashes
    // the same on each run.
    QPoint anchor;
    h.Add((long long)s.Drawing().GetLabelAnchor(&anchor));
    h.Add((long long)anchor.x());
    h.Add((long long)anchor.y());
    ShapeGeometry g;
    s.GetGeometry(g);
    h.Add((long long)g.kind);
    for (LONG v : {g.x1, g.y1, g.x2, g.y2})
        h.Add((long long)v);
    for (const auto* list : {&g.points, &g.innerPoints})
        for (POINT p : *list) {
            h.Add((long long)p.x);
            h.Add((long long)p.y);
        }
    h.Add(g.name);
    std::vector<PointD> points;
    h.Add((long long)s.GetCalibratedPoints(&points));
    for (PointD p : points) {
        h.Add(p.x);
        h.Add(p.y);
    }
    h.Add((long long)s.RequiredRecordVersion());
}

// Probes a square grid around the figure: 61 steps each way from -10 to 230, so 3721 points with
// four answers each. Points outside the figures on every side are included, so false hits count as
// much as missed ones.
void AddHits(Shape& s, Text64& h) {
    std::string bits;
    for (LONG y = -10; y <= 230; y += 4)
        for (LONG x = -10; x <= 230; x += 4) {
            const POINT p{x, y};
            bits += char('0' + s.Editing().HitTest(p));
            // The part is shifted by one so that -1 becomes 'a' and part 0 becomes 'b'. Digits,
            // small letters and capitals keep the three kinds of answer apart in the text.
            bits += char('a' + s.Editing().HitTestPart(p) + 1);
            bits += char('A' + s.Editing().HitTestHandle(p, true));
            bits += char('A' + s.Editing().HitTestHandle(p, false));
        }
    h.Add(bits);
    RECT extent{};
    h.Add((long long)s.GetHitExtent(&extent));
    for (LONG v : {extent.left, extent.top, extent.right, extent.bottom})
        h.Add((long long)v);
    for (RECT r :
         {RECT{0, 0, 400, 400}, RECT{20, 20, 120, 120}, RECT{50, 50, 60, 60}, RECT{90, 30, 200, 200}})
        h.Add((long long)s.IsInRect(r));
    // One small offset and two large ones, so that both an offset that may pass and ones that may
    // be cut are covered. ClampOffset works on its argument, hence the copy, and the hash takes
    // the offset as the call left it.
    for (POINT o : {POINT{7, -4}, POINT{-500, 0}, POINT{0, 900}}) {
        POINT c = o;
        h.Add((long long)s.ClampOffset(&c));
        h.Add((long long)c.x);
        h.Add((long long)c.y);
    }
}

// Asks for every value in every form: table columns, label texts, single getters and collected
// results. The figure must leave this function as it came, since Of serializes it afterwards and
// CopiesHaveRolesOfTheirOwn compares two runs.
void AddValues(Shape& s, Text64& h) {
    QString t;
    // The codes run through the whole range without asking which ones apply. The text is not
    // cleared between calls, so for a refused code the hash takes whatever the call leaves in it,
    // and the order of the codes matters.
    for (int code = 0; code <= 30; ++code) {
        h.Add((long long)s.Values().FormatColumn(code, &t, false));
        h.Add(t);
    }
    // The label texts follow labelType, so the loop sets it on the figure itself; the old value
    // has to come back for the record taken later.
    const std::uint8_t kept = s.labelType;
    for (int type = 0; type <= 12; ++type) {
        s.labelType = std::uint8_t(type);
        h.Add((long long)s.Drawing().GetValueText(&t));
        h.Add(t);
        h.Add((long long)s.Drawing().BuildLabelText(&t));
        h.Add(t);
    }
    s.labelType = kept;
    double a = 0, b = 0;
    PointD p, q;
    h.Add((long long)s.Values().GetAreaPair(&a, &b)), h.Add(a), h.Add(b);
    for (auto get :
         {&ShapeValues::GetArea, &ShapeValues::GetLength, &ShapeValues::GetAngle, &ShapeValues::GetRadius,
          &ShapeValues::GetSecondLength, &ShapeValues::GetSecondAngle, &ShapeValues::GetDistance,
          &ShapeValues::GetWidth, &ShapeValues::GetHeight, &ShapeValues::GetEccentricity,
          &ShapeValues::GetMeanSegmentLength, &ShapeValues::GetMeanVertexAngle,
          &ShapeValues::GetSegmentLengthDeviation, &ShapeValues::GetVertexAngleDeviation,
          &ShapeValues::GetMeanIntensity, &ShapeValues::GetSecondMeanIntensity}) {
        // Set to zero before each getter, so one that answers false without writing hashes 0 and
        // not the result of the getter before it.
        a = 0;
        h.Add((long long)(s.Values().*get)(&a));
        h.Add(a);
    }
    for (auto get : {&ShapeValues::GetEndPoint1, &ShapeValues::GetEndPoint2, &ShapeValues::GetCenter}) {
        p = {};
        h.Add((long long)(s.Values().*get)(&p));
        h.Add(p.x);
        h.Add(p.y);
    }
    h.Add((long long)s.Values().GetCenterPair(&p, &q)), h.Add(p.x), h.Add(q.y);
    h.Add((long long)s.Values().GetRadiusPair(&a, &b)), h.Add(a), h.Add(b);
    // The loops ask for the counts the figure reports; with a count of 0 only the count itself
    // enters the hash.
    h.Add((long long)s.Values().GetSegmentCount());
    for (int i = 0; i < s.Values().GetSegmentCount(); ++i)
        h.Add((long long)s.Values().GetSegmentLength(i, &a)), h.Add(a);
    h.Add((long long)s.Values().GetVertexAngleCount());
    for (int i = 0; i < s.Values().GetVertexAngleCount(); ++i)
        h.Add((long long)s.Values().GetVertexAngle(i, &a)), h.Add(a);
    MeasureResults r;
    // All three kinds of result are requested at once, so the items, point references and rows of
    // one call are hashed together.
    r.request = MeasureResults::kItems | MeasureResults::kPointRefs | MeasureResults::kRows;
    s.Results().CollectResults(r, false);
    for (const PropertyItem& item : r.items) {
        h.Add((long long)item.id);
        for (int v : item.values)
            h.Add((long long)v);
        h.Add(item.text);
    }
    for (const PointRef& ref : r.points) {
        h.Add(ref.caption);
        h.Add((long long)ref.point.x), h.Add((long long)ref.point.y);
    }
    for (const ResultRow& row : r.rows) {
        h.Add((long long)row.kind);
        h.Add(row.caption);
        h.Add(row.value);
    }
}

// The record bytes followed by the low 16 bits of GetSerializedSize, so a size that no longer
// agrees with the stored digest shows up beside the record. The offsets 3 and 5 are nonzero and
// different, which exposes a point that is written without them or with x and y exchanged.
std::vector<std::uint8_t> Bytes(const Shape& s) {
    ByteWriter w;
    s.Serialize(w, 3, 5);
    std::vector<std::uint8_t> bytes = w.bytes();
    bytes.push_back(std::uint8_t(s.GetSerializedSize() & 0xFF));
    bytes.push_back(std::uint8_t(s.GetSerializedSize() >> 8));
    return bytes;
}

// Each edit starts from a new figure, so one changed edit does not carry over into the next. The
// figures all stay on the same layer, and its counts of changes, events and repaints are hashed at
// the end as totals.
void AddEditing(const Maker& make, FakeLayer& layer, Text64& h) {
    auto fresh = [&] { return layer.Add(make()); };
    fresh()->Editing().Move({7, -4}, 0);
    // The figure just edited is the last one the layer owns, which holds only while nothing else
    // is added in between.
    h.Add(Bytes(*layer.owned.back()));
    fresh()->Editing().Move({-300, 260}, kMoveFlagEndDrag);
    h.Add(Bytes(*layer.owned.back()));
    const int n = layer.owned.back()->Editing().GetHandleCount();
    for (int i = 0; i <= n + 1; ++i) {
        Shape* s = fresh();
        // A drag as the tool performs it: begin, one move on the way, one move that ends it. Both
        // targets are reckoned from the handle's first position p and not from each other, so a
        // handle at (30, 40) goes to (39, 45) and then to (43, 34).
        s->Editing().BeginHandleDrag();
        const PointD p = s->Editing().GetHandlePoint(i);
        s->Editing().MoveHandle(i, {LONG(p.x) + 9, LONG(p.y) + 5}, 0);
        s->Editing().MoveHandle(i, {LONG(p.x) + 13, LONG(p.y) - 6}, kMoveFlagEndDrag);
        h.Add(Bytes(*s));
    }
    // A fixed range instead of the figure's own count, so refused numbers are covered too. Each
    // number gets its own target, such as (52, 156) for 2, so that points mixed up with each other
    // change the record.
    for (int i = 0; i <= 9; ++i) {
        Shape* s = fresh();
        h.Add((long long)s->Editing().SetCoordinate(i, {LONG(30 + 11 * i), LONG(170 - 7 * i)}));
        h.Add(Bytes(*s));
    }
    for (int part = 0; part <= 2; ++part) {
        Shape* s = fresh();
        s->Editing().MovePart({6, 8}, part, 0);
        h.Add(Bytes(*s));
    }
    Shape* moved = fresh();
    moved->Translate(2, -3);
    h.Add(Bytes(*moved));
    Shape* shifted = fresh();
    shifted->ShiftBy({-4, 6});
    h.Add(Bytes(*shifted));
    // The copy is made from the shifted figure, so its record has to show the shift as well.
    const std::unique_ptr<Shape> copy = layer.owned.back()->CloneOwned();
    h.Add(Bytes(*copy));
    // Totals over everything the layer has seen so far, so an edit that tells the layer once too
    // often changes the digest even if the record is right.
    h.Add((long long)layer.changes.size());
    h.Add((long long)layer.events.size());
    h.Add((long long)layer.repaints);
}

// Each label type the kind allows: the labels laid out, which of them a click finds, and a move of
// each (the offsets are in the record).
void AddLabels(const Maker& make, FakeLayer& layer, Text64& h) {
    const int kind = layer.Add(make())->GetObjectKind();
    for (int type : GetAllowedLabelTypes(kind)) {
        h.Add((long long)type);
        // The type is set before the layout, because the layout places the labels of the current
        // type and the hit test needs it done.
        auto laidOut = [&] {
            Shape* s = layer.Add(make());
            s->labelType = std::uint8_t(type);
            s->Drawing().LayoutLabels(QFontMetrics(Options().labelFont));
            return s;
        };
        const Shape* s = laidOut();
        // Only the numbers of the labels found are hashed, not where they were hit, so a font of
        // slightly different width leaves the result alone. The set also sorts them, whatever
        // order the scan meets them in.
        std::set<int> found;
        // The scan reaches 480 because the view is enlarged: image x 200 lies at 2 * 200 + 5 = 405
        // in the window.
        for (int y = -40; y <= 480; y += 3)
            for (int x = -40; x <= 480; x += 3) {
                int which = -1;
                if (s->Editing().HitTestLabel(QPoint(x, y), &which))
                    found.insert(which);
            }
        for (int which : found)
            h.Add((long long)which);
        // All three numbers are tried for each type, also those that the scan did not find.
        for (int which = 0; which <= 2; ++which) {
            Shape* t = laidOut();
            t->Editing().MoveLabel({3, 2}, which);
            h.Add(Bytes(*t));
        }
    }
}

// Draws one figure for the screen and once more for export, each time on a clean white image, and
// hashes all the pixels.
void AddDrawing(const Maker& make, FakeLayer& layer, Text64& h) {
    Shape* s = layer.Add(make());
    s->labelType = 0; // the figure alone: label texts are covered by the values
    // Texts are left out, as their pixels are the fonts' rather than the figures'.
    if (auto* text = dynamic_cast<Text*>(s))
        text->text.clear();
    // The bar's caption is drawn white on the white image, so its pixels vanish while the bar
    // itself stays visible.
    if (auto* bar = dynamic_cast<Scalebar*>(s)) {
        bar->styleFlags |= Scalebar::kTransparent;
        bar->textColor = 0xFFFFFF;
    }
    for (bool exportMode : {false, true}) {
        // With four bytes to a pixel a row takes 960 bytes and has no padding, so the 230400 bytes
        // hashed are all drawn or filled ones.
        QImage image(240, 240, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        s->Drawing().Draw(painter, exportMode);
        s->Drawing().DrawHandles(painter);
        // The painter has to finish before the image is read, or drawing could still be pending.
        painter.end();
        h.Add(std::vector<std::uint8_t>(image.constBits(), image.constBits() + image.sizeInBytes()));
    }
    h.Add(s->Drawing().GetZoomedPenWidth());
}

// Each property id the pane may send, with values and with a text: what it answers, the record
// after it and whether it told the change.
void AddProperties(const Maker& make, FakeLayer& layer, Text64& h) {
    // An id may refuse one triple, or find its setting already equal to it, and apply another;
    // several triples make it more likely that each id really changes something.
    const std::vector<std::array<int, 3>> valueSets{{1, 3, 0}, {0, 9, 0}, {5, 2, 7}, {0x00FF00, 14, 2}};
    for (int id = 0; id <= 40; ++id) {
        for (const std::array<int, 3>& values : valueSets) {
            Shape* s = layer.Add(make());
            // Counted after the figure is added, so the difference below holds only the events of
            // ApplyProperty.
            const std::size_t told = layer.events.size();
            PropertyItem item;
            item.id = id;
            item.values = values;
            h.Add((long long)s->Results().ApplyProperty(item));
            h.Add(Bytes(*s));
            h.Add((long long)(layer.events.size() - told));
        }
        Shape* s = layer.Add(make());
        PropertyItem item;
        item.id = id;
        // The payload kind marks the item as carrying text; setting the text alone would leave it
        // a value item.
        item.payload = PropertyItem::Payload::Text;
        item.text = QStringLiteral("Xy");
        h.Add((long long)s->Results().ApplyProperty(item));
        h.Add(Bytes(*s));
    }
}

// Holds a way to make the figure instead of the figure, because the edits need a new one for each
// step.
struct Case {
    const char* name;
    Maker make;
};

// Gives 36 figures in the order of kBefore. Names repeat, so a figure is identified by its place:
// a new one needs its row at the same position in the table.
std::vector<Case> AllFigures() {
    std::vector<Case> cases;
    cases.push_back({"point", [] { return std::make_unique<Point>(POINT{40, 50}); }});
    cases.push_back(
        {"angle3", [] {
             return Clicked(std::make_unique<Angle>(false, POINT{30, 40}), {{130, 50}, {60, 140}});
         }});
    cases.push_back(
        {"angle4", [] {
             return Clicked(std::make_unique<Angle>(true, POINT{20, 20}), {{100, 40}, {30, 120}, {110, 90}});
         }});
    for (std::uint32_t sub : {0u, 2u, 3u, 4u, 5u, 6u}) {
        cases.push_back({"rect", [sub] { return std::make_unique<Rect>(sub, RECT{30, 40, 130, 110}); }});
    }
    for (std::uint32_t sub : {7u, 8u, 9u}) {
        // The third point and the count are set directly, without clicks; the count of 3 tells the
        // figure that the point is there.
        cases.push_back({"rect3p", [sub] {
                             auto r = std::make_unique<Rect>(sub, RECT{30, 40, 130, 110});
                             r->third = {90, 150};
                             r->pointCount = 3;
                             return r;
                         }});
    }
    // Indexed by the circle's variant, so the order of the rows is fixed. They grow from two
    // points to six as the variant needs: row 5 has four, for two circles given by centre and
    // radius point.
    const std::vector<std::vector<POINT>> circlePoints{
        {{100, 100}, {140, 100}},
        {{60, 100}, {140, 110}},
        {{60, 100}, {100, 60}, {140, 100}},
        {{60, 100}, {100, 60}, {140, 100}},
        {{100, 100}, {130, 100}, {160, 110}},
        {{60, 60}, {80, 60}, {140, 140}, {170, 140}},
        {{30, 60}, {60, 30}, {90, 60}, {120, 140}, {150, 110}, {180, 140}},
        {{60, 100}, {100, 60}, {140, 100}, {80, 100}, {100, 80}, {120, 100}},
        {{80, 100}, {100, 80}, {120, 100}, {150, 100}},
    };
    // The points are captured by value because the makers outlive this function; a reference to
    // the table would dangle by the time the test calls them.
    for (std::int32_t v = 0; v <= 8; ++v)
        cases.push_back({"circle", [v, pts = circlePoints[std::size_t(v)]] {
                             auto c = std::make_unique<Circle>(v, pts[0]);
                             c->SetPoints(pts);
                             return c;
                         }});
    // Also indexed by variant. Variants 4 and 5 share their points, and their rows in kBefore
    // agree in hits and drawing but differ in identity, values and record.
    const std::vector<std::vector<POINT>> linePoints{
        {{20, 20}, {150, 40}, {30, 90}, {160, 110}},
        {{20, 20}, {150, 40}, {60, 130}, {90, 10}},
        {{20, 20}, {150, 40}, {60, 130}},
        {{20, 20}, {150, 40}, {30, 60}, {160, 80}, {20, 120}, {150, 140}, {30, 170}, {160, 190}},
        {{20, 20}, {150, 40}, {30, 90}, {120, 100}},
        {{20, 20}, {150, 40}, {30, 90}, {120, 100}},
    };
    for (std::int32_t v = 0; v <= 5; ++v)
        cases.push_back({"line2", [v, pts = linePoints[std::size_t(v)]] {
                             auto l = std::make_unique<Line2>(v, pts[0]);
                             l->SetPoints(pts);
                             return l;
                         }});
    const std::vector<POINT> ring{{40, 40}, {160, 50}, {170, 150}, {90, 180}, {30, 120}};
    for (int kind :
         {ObjectKind::Rectangle, ObjectKind::Ellipse, ObjectKind::Polygon, ObjectKind::RandomCurve,
          ObjectKind::MultipointCurve, ObjectKind::MultiSegmentLine, ObjectKind::PolygonHollowness}) {
        cases.push_back({"poly", [kind, ring] {
                             auto p = std::make_unique<Poly>(kind, ring[0]);
                             // A rectangle takes only the first three points of the ring, and the
                             // hollowness needs a second, inner outline; the other kinds use all
                             // five points.
                             if (kind == ObjectKind::Rectangle)
                                 p->SetPoints({ring[0], ring[1], ring[2]});
                             else if (kind == ObjectKind::PolygonHollowness)
                                 p->SetPoints(ring, {{80, 80}, {120, 90}, {110, 130}});
                             else
                                 p->SetPoints(ring);
                             return p;
                         }});
    }
    // The constructor gives one corner and tracking the other, so the box spans (30, 30) to (120,
    // 80) without a click.
    cases.push_back({"text", [] {
                         auto t = std::make_unique<Text>(POINT{30, 30});
                         t->Editing().TrackPoint({120, 80}, 0);
                         t->text = QStringLiteral("Ab");
                         return t;
                     }});
    cases.push_back({"scalebar", [] { return std::make_unique<Scalebar>(POINT{100, 100}, 80, 20e-6); }});
    return cases;
}

// Each figure on a layer of its own, zoomed 2:1 with the image at (5, 7) in the window, names
// shown.
class FigureBehaviourTest : public CalibratedShapesTest {
protected:
    // An override replaces the base SetUp, so it has to be called. It goes first, so that nothing
    // it sets can undo the name option.
    void SetUp() override {
        CalibratedShapesTest::SetUp();
        Options().labelName = true;
    }
    // Makes all eight digests of one figure. The layer is new for each call, because its counts go
    // into the editing digest and must not include other figures.
    Digest Of(const Maker& make) {
        FakeLayer own;
        own.imageRect = layer.imageRect;
        own.calibration = layer.calibration;
        own.mapping = ViewMapping{2, 1, 5, 7};
        Digest d;
        Shape* s = own.Add(make());
        Text64 identity, hits, values, record;
        AddIdentity(*s, identity);
        AddHits(*s, hits);
        AddValues(*s, values);
        // The record is taken after the questions and before any edit, so it also shows whether
        // asking for values changed the figure.
        record.Add(Bytes(*s));
        d.identity = identity.Hex();
        d.hits = hits.Hex();
        d.values = values.Hex();
        d.record = record.Hex();
        Text64 editing, labels, drawing, properties;
        // The order of these calls matters: they share one layer, and AddEditing hashes that
        // layer's totals, which figures edited beforehand would raise.
        AddEditing(make, own, editing);
        AddLabels(make, own, labels);
        AddDrawing(make, own, drawing);
        AddProperties(make, own, properties);
        d.editing = editing.Hex();
        d.labels = labels.Hex();
        d.drawing = drawing.Hex();
        d.properties = properties.Hex();
        return d;
    }
};

// The digests of every figure as it was before the figures took their defaults from the roles,
// in the order of AllFigures. The drawing digest holds the raster engine's pixels.
struct Expected {
    // After the name the fields follow the order of Digest. The rows are filled by position and
    // all fields have the same type, so the compiler would not notice two that were exchanged.
    const char *name, *identity, *hits, *values, *record, *editing, *labels, *drawing, *properties;
};
// A row changes only together with a behaviour change that is wanted. One differing byte gives a
// wholly different digest, so how close two values look says nothing.
const Expected kBefore[] = {
    {"point", "402a2ae3c1085694", "daae029249329a34", "67a405d9da6194fa", "5142be32af2ff79e",
     "821ea4b31c804db9", "c4a19e1534dcc330", "d271dc72eb23e2f5", "43c9acadc2aab33a"},
    {"angle3", "35e6b7d9eef08941", "049950436dcb227b", "d7707ddbdd57e818", "957a91410b7b0913",
     "540cc1e3799ea52f", "c1801bfeea0d4976", "39a2513ca2c8cf55", "34d0b882e32e80fc"},
    {"angle4", "f2874dc94dfe5113", "34d6bb9a97f094f5", "022beb032ea78134", "233fe35b0ed37640",
     "de6955a81dd02219", "5f6b810e7f2395a4", "32ed35d7051b19f5", "b07268d06f599940"},
    {"rect", "07271a3b45f0d6db", "a603765187750162", "e570306d60ec3a92", "95cbe53f2986ab4b",
     "e3e76abb193d537a", "0d4ac6285351b1f5", "72b8948050271a25", "b3bd63a6ffdc57ed"},
    {"rect", "c42ad161f35c680c", "41ab001da49c7e0a", "905d3c9a81c37d5d", "20858900a52364ed",
     "15f4a188a25c6f26", "2e783929459836da", "1ea860353c170be5", "51863cbcee434f4f"},
    {"rect", "9f98772a7175bb74", "8b89e528f9c0e07f", "753e6513b03afa19", "c48aaf9161b236dc",
     "c885a528df341c6c", "5361e08051235a98", "b96a23df90c63085", "39e95fc79082f538"},
    {"rect", "b88b3bf31caf8275", "8b89e528f9c0e07f", "753e6513b03afa19", "250c57239f376487",
     "fb80d9fe3f301fc6", "d20b87c32ea6f1da", "b96a23df90c63085", "e0235fa3ddacc037"},
    {"rect", "609e6ff9ae205ad6", "8b89e528f9c0e07f", "753e6513b03afa19", "29c1140a41a1a1b6",
     "e470c459ed4314be", "87903a0bc32f5c7c", "b96a23df90c63085", "01fecf55955229a2"},
    {"rect", "c2ddf0ce27295571", "8b89e528f9c0e07f", "df4cc9e1c40f1151", "0a1f40f2b493b346",
     "9a6800adc9b5448c", "4e274dfeed9b38eb", "b96a23df90c63085", "747f44d78b0878db"},
    {"rect3p", "01d40ba7e7a78937", "e2f3aa4369e31340", "320848159828a7f3", "fa6e4f63c29ee0aa",
     "308c93ebaa512aa8", "36f01a6f72ccd604", "0baeb42e5ae2c625", "a363045eb8a090d5"},
    {"rect3p", "b04c63ed11a3a690", "e2f3aa4369e31340", "320848159828a7f3", "a80f6ad8d1717871",
     "3a41dad7baa109c3", "3693980b63efee2a", "0baeb42e5ae2c625", "29730e47a498c15a"},
    {"rect3p", "5a2df2d4cf6bbf85", "e2f3aa4369e31340", "320848159828a7f3", "3bd4c18aec53e5c0",
     "1604f35ea5caa4be", "fd20ea700dc69da8", "0baeb42e5ae2c625", "958c56aedea94d3b"},
    {"circle", "3cf8953f2208f9bc", "b5ea309d378423a7", "4eb11e45d45ba5b6", "f672761dffbd3d38",
     "069901b13105df95", "ee987d4bdfaf23c9", "c258ed5e85b68b75", "a474d1e1b5a92f8a"},
    {"circle", "ce196014010211b1", "91e35991228e9f03", "4051a971e02d03d3", "a2613f342346b353",
     "a025d08b84cfeb83", "be2b654e917f488c", "5714e641893e7e35", "a7cb02407e00f755"},
    {"circle", "2877296128ba7c6f", "35b64924f8a8eaf9", "fa66d4e88e5957b4", "da46890a915f216d",
     "5ecaa076c58e6a6b", "7ec5900afb30c152", "31ef5ef5aafce7f5", "74cae551cf7099cf"},
    {"circle", "4cb6dc180279e733", "b90995ae63799699", "16540384b8bb00cb", "0c95ee1932ac04a0",
     "70890efc6a7461d5", "6804a180fc37edb8", "6a7945d39edb6035", "98269b5f6c9b416b"},
    {"circle", "8d699cf34a37a819", "2a161c77346c0f09", "c5e310745def29ce", "70a05087ae4b854f",
     "4ca97196e742db79", "da364d7ddbef1e8a", "7ad21ad3adb241f5", "c1e699d29e7b9509"},
    {"circle", "49c991a0c3625e2f", "148b23fc59ee2bba", "8bc210a74e01be3f", "d56f7c495bfb28df",
     "0e5cef167846852a", "d4c5108fa6c21403", "e4a7479edd3f0885", "b41749ead697bca9"},
    {"circle", "02de333f2477bf64", "a39781de39df7fe3", "ff92d836badc4ee9", "492ecea82390b6ba",
     "49b31b5909227eec", "3e281141b34a26e4", "08ee893ebd9d3135", "c56ecc7d86eb1274"},
    {"circle", "8ac6fa0ad73a52b6", "3a4ec3dbeb1040b9", "8963d0c590f1b57e", "34db6ff2a6f34d09",
     "b35d5ec545e1922a", "be54c9d86406a78e", "67e0313c6effc765", "015cae0d1b192bda"},
    {"circle", "585ff19c918d4fd2", "27404f10febc0b17", "e9e0f7aca78903f2", "89c4e47f02b6834a",
     "6cfcca7644bce445", "b8265a511d98c1f1", "931bdb927b61b9f5", "c4c24c3ec6403d84"},
    {"line2", "e341937ec2d9d433", "ca46d675f721254a", "cca4911adbdd8fc7", "ca7c3f755cfdf45f",
     "591513e451dec7cd", "d8bc1cc05e8d36bf", "c065e8270d44a7a5", "3c52f0292bf29f7c"},
    {"line2", "f15e9bc0fdc87c72", "4a7e17e0ae55990a", "35eba64e977e3167", "9d44752d7be083f6",
     "3703fa7222288593", "e70324c1c829dcda", "bd93267d7847da35", "01c61ddbdc7b364d"},
    {"line2", "91b5108a6e53fbe4", "02722154cec432b7", "7af6d14943b28736", "2eb560e0da8d3166",
     "f6d5f3b89411f305", "fe0438c6f3ae5950", "1a280ec577a8e7e5", "84c8c3b4f3944f1d"},
    {"line2", "b514d7807883cde2", "0690caee3e59b554", "3205321fac82cdd5", "9eb80ff5c3b8d728",
     "2d7a75faf8b6ed19", "2e2d4b43966f918f", "e0345d15ca342fb5", "c2364bf8d918cce7"},
    {"line2", "78b9e7111017a6cb", "4f7ed6f8147f62d0", "e8957844e1b550a4", "264f7e9d639bda8d",
     "f918bb109ebefdb2", "bfb5321150c7be62", "6831ff8523403505", "11cd3a6e029c3b2a"},
    {"line2", "208dd141fbe0b4f0", "4f7ed6f8147f62d0", "fa31543edbe64c98", "347890fd8bb5b0b0",
     "6441a8c4ef1f842a", "9c23fd808fd61ab0", "6831ff8523403505", "53d1beed72c85f0f"},
    {"poly", "0c09918c3af4b340", "ecdc4b90e8d83a1b", "89f08f4b9ff7977f", "f46ddf480cdab740",
     "7f0db3fc13b5ab6c", "61b4cdcf0a7d28e4", "16769cfbb8fa0775", "86973c099305352e"},
    {"poly", "f2c393ae2b6166ee", "abc6bee6b8298865", "087e148566934bf4", "0e89abbcf6fc6fde",
     "291b609dc63aa4c9", "2f7a532af8fd8e7a", "f91b5ec1c6da9c75", "96453e7a6a10eb00"},
    {"poly", "920f9b0c4e3931be", "238b093a2a7cbd4d", "7ca952de818fccc0", "90b0eb6ac71e3a09",
     "b07577738157fead", "41c73a2c119c3e76", "3335c88911156425", "fcccee2d1db6562b"},
    {"poly", "e6dde5cfea686c73", "7a6985ee911484cd", "fd22fcbfb32adc4c", "ec9ee44b0e7ce4c3",
     "0036bdd711242452", "159847e4337dc842", "deba1164680f5ba5", "f76049a2b0dbb97c"},
    {"poly", "f3fec4d14e128a73", "b11c83ed50c04de8", "568cf9da94b0183b", "1c153a835cca7ff2",
     "56ca7d72c9c5fc2a", "c05eb45de81578f0", "ea14b991ff544475", "f394ae8f2848bcfe"},
    {"poly", "a122dbb73101b418", "b11c83ed50c04de8", "3a1204bb0638be8f", "47d0edd8ad95d6a4",
     "30b4683c8ebbff11", "1ad62d3eeda0b67e", "f462d1f4f0c2eaf5", "9471a7484eef7edc"},
    {"poly", "d46e46689c451bfe", "999fdccd4fc1268e", "c6fa1e563b8d1680", "58155345b1508872",
     "986791730c06a2e9", "19207516a9358cb8", "292180369efa2f55", "46227202ff3124b5"},
    {"text", "6983ae6f57678354", "9ad3d96998fdfe1a", "904cab7c178f9350", "6cb979a7b150c2a0",
     "34cf370e958c3685", "14650fb0739d0383", "dfe303d977bbcf45", "e2eaf99f86f33801"},
    {"scalebar", "b1671bff082f80a0", "4aec03e9dc67692e", "d8e264ee2af68810", "986a4909b9faacf8",
     "c10ea13bd92ec5d5", "14650fb0739d0383", "0e8b210999dd728c", "6ed5ee5808071e0d"},
};

TEST_F(FigureBehaviourTest, EveryFigureBehavesAsBefore) {
    const std::vector<Case> cases = AllFigures();
    // Checked before the loop, which would otherwise read past the table when a figure is added
    // without its row.
    ASSERT_EQ(cases.size(), std::size(kBefore));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Expected& e = kBefore[i];
        // The index goes into the message because the name alone is not unique: "circle" stands
        // for nine figures.
        SCOPED_TRACE(std::string(e.name) + " #" + std::to_string(i));
        // Stops the test when list and table have slipped against each other, as every digest
        // after that point would mismatch for no useful reason.
        ASSERT_STREQ(cases[i].name, e.name);
        const Digest d = Of(cases[i].make);
        // These go on after a failure, so one run shows all the parts of a figure that changed.
        EXPECT_EQ(d.identity, e.identity) << "kind, handles, label anchor, geometry";
        EXPECT_EQ(d.hits, e.hits) << "hit tests, extent, clamps";
        EXPECT_EQ(d.values, e.values) << "values, label texts, result rows";
        EXPECT_EQ(d.record, e.record) << "record";
        EXPECT_EQ(d.editing, e.editing) << "moves, handle drags, typed coordinates";
        EXPECT_EQ(d.labels, e.labels) << "label hits and moves";
        EXPECT_EQ(d.drawing, e.drawing) << "figure and handles drawn";
        EXPECT_EQ(d.properties, e.properties) << "property edits";
    }
}

// A copy makes roles of its own: moving the original afterwards changes nothing the copy's roles
// report (handles, label anchor, hits, values, result rows), while the original's roles follow it.
TEST_F(FigureBehaviourTest, CopiesHaveRolesOfTheirOwn) {
    // One hash over the questions that leave the figure as it was, so it can be taken twice and
    // compared.
    auto seen = [](Shape& s) {
        Text64 h;
        AddIdentity(s, h);
        AddHits(s, h);
        AddValues(s, h);
        return h.Hex();
    };
    for (const Case& c : AllFigures()) {
        SCOPED_TRACE(c.name);
        Shape* original = layer.Add(c.make());
        const std::unique_ptr<Shape> copy = original->CloneOwned();
        // Both are taken before the move, and the copy is not added to the layer, so only its own
        // state can affect its answers.
        const std::string copyBefore = seen(*copy);
        const std::string originalBefore = seen(*original);
        original->ShiftBy({9, 4});
        EXPECT_EQ(seen(*copy), copyBefore);
        // Proves that the hash notices a shift of (9, 4); without this, the check on the copy
        // could pass because nothing was seen at all.
        EXPECT_NE(seen(*original), originalBefore);
    }
}

} // namespace
