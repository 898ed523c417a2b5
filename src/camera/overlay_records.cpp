/*
 * Holds the two overlay records and turns them into the capture library's geometry and text
 * records for a given frame size. The records are shared state: the accessors return references,
 * so an edit through one is seen by later callers. The conversions take their record, frame and
 * time as arguments and clamp percentages, offsets and font size, so out-of-range settings still
 * give usable numbers.
 */
#include "camera/overlay_records.h"

#include <QLocale>

#include <algorithm>
#include <cstring>

namespace {

constexpr const char* kCrossWidth = "ids_markercrosswidth";
constexpr const char* kCrossHeight = "ids_markercrossheight";
constexpr const char* kRectWidth = "ids_markerrectwidth";
constexpr const char* kRectHeight = "ids_markerrectheight";
constexpr const char* kRadius = "ids_markerradius";

} // namespace

MarkerGeoRecord& CurrentMarkerGeo() {
    static MarkerGeoRecord record;
    return record;
}

MarkerTxtRecord& CurrentMarkerTxt() {
    static MarkerTxtRecord record;
    return record;
}

MarkerTypeFields FieldsOfMarkerType(int type) {
    switch (type) {
    case MarkerType::Cross:
        return {{kCrossWidth, kCrossHeight, nullptr, nullptr}, true, true};
    case MarkerType::Rectangle:
        return {{kRectWidth, kRectHeight, nullptr, nullptr}, true, true};
    case MarkerType::Circle:
        return {{kRadius, nullptr, nullptr, nullptr}, true, false};
    case MarkerType::CrossRectangle:
        return {{kCrossWidth, kCrossHeight, kRectWidth, kRectHeight}, true, true};
    case MarkerType::CrossCircle:
        // The radius sits in the third slot here but in the first for a plain circle, so the
        // meaning of a size slot depends on the type.
        return {{kCrossWidth, kCrossHeight, kRadius, nullptr}, true, true};
    default:
        return {};
    }
}

MarkerGeometry MarkerGeometryFor(const MarkerGeoRecord& record, QSize frame) {
    MarkerGeometry g;
    // An empty frame counts as one pixel, which keeps the sizes below at 1 or more.
    const int w = std::max(frame.width(), 1), h = std::max(frame.height(), 1);
    const auto percentOf = [](int length, int percent) {
        // Whole-number arithmetic: 20 per cent of 1920 is 384, while 20 per cent of 3 would be 0
        // and is raised to 1.
        return std::max(1, length * std::clamp(percent, 1, 100) / 100);
    };
    g.flags = record.type == MarkerType::None ? 0 : MarkerFlag::Shown;
    g.colour = record.colour;
    // Offsets start from the centre: width 1920 with offset 25 gives 960 + 480 = 1440, and the
    // limits of 50 reach the frame's edges.
    g.x = w / 2 + w * std::clamp(record.offsetX, -50, 50) / 100;
    g.y = h / 2 + h * std::clamp(record.offsetY, -50, 50) / 100;
    if (record.type == MarkerType::Rectangle) {
        g.shape = MarkerShape::Rectangle;
        g.width = percentOf(w, record.size[0]);
        g.height = percentOf(h, record.size[1]);
    } else if (record.type == MarkerType::Circle) {
        g.shape = MarkerShape::Ellipse;
        // The setting is a radius measured on the shorter side, but the shape takes full extents:
        // 20 per cent of a 1920 by 1080 frame is 216, doubled to 432.
        g.width = g.height = 2 * percentOf(std::min(w, h), record.size[0]);
    } else {
        // Both combined types land here too and use their first two sizes, those of the cross.
        g.shape = MarkerShape::Cross;
        g.width = percentOf(w, record.size[0]);
        g.height = percentOf(h, record.size[1]);
    }
    return g;
}

QString DateStampText(int dateType, const QDateTime& now) {
    const QString time = now.toString(QStringLiteral("HH:mm:ss"));
    switch (dateType) {
    case 1:
        return QLocale().toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') + time;
    case 2:
        return QLocale().toString(now.date(), QLocale::LongFormat) + QLatin1Char(' ') + time;
    case 3:
        return now.toString(QStringLiteral("yyyy-MM-dd ")) + time;
    default:
        return {};
    }
}

MarkerText MarkerTextFor(const MarkerTxtRecord& record, QSize frame, const QDateTime& now) {
    MarkerText t;
    // The limit counts UTF-8 bytes, not characters, and leaves the last byte of the field
    // unwritten.
    const QByteArray text = DateStampText(record.dateType, now).toUtf8().left(int(sizeof t.text) - 1);
    std::memcpy(t.text, text.constData(), std::size_t(text.size()));
    t.flags = text.isEmpty() ? 0 : MarkerFlag::Shown;
    t.colour = record.dateColour;
    // Steps 0 to 6 become 8 to 20 points; the default 3 gives 14.
    t.pointSize = std::uint32_t(8 + 2 * std::clamp(record.fontSize, 0, 6));
    const int margin = 8;
    const bool right = record.position == 2 || record.position == 4;
    const bool bottom = record.position == 3 || record.position == 4;
    // The text's width is about 0.6 of its size a character.
    const int textWidth = int(text.size()) * int(t.pointSize) * 6 / 10;
    // A 19-byte stamp at 14 points is taken as 159 wide, so in a 640-wide frame it starts at 640 -
    // 8 - 159 = 473. In a frame too narrow for it, the left margin wins.
    t.x = right ? std::max(margin, frame.width() - margin - textWidth) : margin;
    t.y = bottom ? std::max(margin, frame.height() - margin - int(t.pointSize) * 2) : margin;
    return t;
}
