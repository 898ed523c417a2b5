#pragma once
// The UI styles (0 to 10) as one table: each style's name, whether it is the dark one, the palette
// colours the application's Fusion look takes from it, and the rulers' colours. The theme colour
// functions answer for the current style; everything custom-drawn asks them, so a style change
// takes effect by repainting.

#include <QColor>
#include <QPalette>
#include <QString>

constexpr int kUiStyleCount = 11;
constexpr int kDarkUiStyle = 4; // "Obsidian Black", the astronomy mode's default

struct UiStyleColours {
    const char* name; // the style's caption on the Misc page
    bool ownPalette;  // false: the platform's standard palette
    QRgb window;      // dialogs, panes, bars
    QRgb windowText;
    QRgb base; // edits, lists, trees
    QRgb text;
    QRgb button;
    QRgb buttonText;
    QRgb highlight;
    QRgb highlightedText;
    QRgb rulerBack; // 0: the palette's button colour
    QRgb rulerText; // 0: the palette's button text colour
};

// The style's entry; styles outside 0..10 read as style 0.
const UiStyleColours& UiStyleEntry(int style);
bool IsDarkUiStyle(int style);
// The application palette of a style; standard: the platform's palette for the styles without one.
QPalette UiStylePalette(int style, const QPalette& standard);

// The current style (the process-wide UI style setting).
int CurrentUiStyle();
void SetCurrentUiStyle(int style);
bool IsDarkStyle();
// Text and background colours of the system's own drawing in the current style.
QColor GetThemeTextColor();
QColor GetThemeBackColor();
// In the dark style: the text colour, and black lines; invalid colours (the default) otherwise.
QColor GetDarkTextColor();
QColor GetDarkStyleLineColor();

// The rulers' colours in a style; palette: the one the ruler paints with.
QColor RulerBackgroundColour(int uiStyle, const QPalette& palette);
// The workspace behind pictures in an image view: a shade of the style's own window colour, else
// the platform's application-workspace grey.
QColor WorkspaceColour(int uiStyle);
QColor RulerTextColour(int uiStyle, const QPalette& palette);
