#pragma once
// Process-wide display and path helpers: the cached screen resolution and scaling of sizes given for
// 96 dots per inch, the per-user data file path, the user-interface font, and text fonts and
// measurement for the texts that measurement objects lay out.

#include "platform/win32_math.h"

#include <QFont>
#include <QPen>
#include <QSize>
#include <QString>

#include <optional>

// Reads the primary screen's logical dots per inch once (96 and 96 without a screen).
void CacheScreenDpi();
int ScreenDpiX();
int ScreenDpiY();
// Test hook: fixes the cached resolution (also marks it cached).
void SetScreenDpiForTesting(int dpiX, int dpiY);

// A size given for 96 dots per inch scaled to the vertical screen resolution.
int ScaleForDpi(int size);

// <local data root>/<company>/<product>/<executable base name><extension>, the folders created when
// missing; an empty extension gives the folder itself. False when the folder cannot be made or named,
// or, with an extension, when the executable's name is unknown.
bool GetUserDataFilePath(QString* path, const QString& extension);

// The user-interface font with its pixel height replaced when height is nonzero (the absolute value
// is used). The escapement (tenths of a degree, counter-clockwise) is not a font property here: the
// caller rotates the painter by it.
struct UiFont {
    QFont font;
    int escapement = 0;
};
std::optional<UiFont> CreateUiFont(int height, int escapement);

// A text font for measurement labels: a negative size is |size| pixels, a size of 0 or more is in
// points converted at the horizontal screen resolution (size x dpi / 72 pixels). Weight 1..1000 as in
// OpenType. Empty when the size gives no pixels.
std::optional<QFont> CreateDWriteTextFormat(const QString& family, double size, int weight);
// Width and height of the text laid out without limits (lines broken only at line ends), each
// rounded up; an empty text has no width and one line's height.
QSize MeasureDWriteText(const QString& text, const QFont& font);

// The GDI pen style (0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot) as Qt draws it; any
// other value is solid.
Qt::PenStyle PenStyleFromGdi(int style);
