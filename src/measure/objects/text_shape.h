#pragma once
// Text: a text box placed on the image: a box of two corners, optionally framed and filled, with a
// text drawn inside it in a font, colour and horizontal alignment of its own. It measures only its
// width and height and shows no label.

#include "measure/objects/shape.h"

#include <QFont>

// The font as records hold it (the 92-byte wide-character layout); the height is in points.
struct LogFont {
    std::int32_t height = 0;
    std::int32_t width = 0;
    std::int32_t escapement = 0;
    std::int32_t orientation = 0;
    std::int32_t weight = 400;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charSet = 0;
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    QString faceName; // at most 31 units

    bool operator==(const LogFont&) const = default;
    QFont ToQFont() const;
    static LogFont FromQFont(const QFont& font);
};

class Text final : public Shape {
    friend class TextResults;
    friend class TextEditing;
    friend class TextValues;
    friend class TextDrawing;

public:
    // A box with both corners at the click and the text defaults of the measurement settings.
    explicit Text(POINT first);
    static std::unique_ptr<Text> MakeForRecord();

    // A record's text holds at most this many characters (its count one more).
    static constexpr std::uint32_t kMaxCount = 8192;

    int GetDrawType() const override { return DT_TEXT; }
    void GetGeometry(ShapeGeometry& out) const override;
    std::unique_ptr<Shape> CloneShape() const override;
    bool Serialize(ByteWriter& out, int originX, int originY) const override;
    bool Deserialize(ByteReader& in, std::uint32_t recordSize, int version) override;
    std::uint32_t GetSerializedSize() const override;
    // The text dialog of the measurement objects' dialogs service; true when the text changed.
    bool ShowEditDialog() override;
    // A new text, repainted and announced as a property change; true when it changed.
    bool SetText(const QString& value);

    QString text;
    LogFont font;
    COLORREF textColor = 0x0000FF;
    std::int32_t alignment = 0; // 0 left, 1 centre, 2 right

private:
    void AdoptRoles();
    Text();
};
