/*
 * Keeps the colours of the UI styles in one table and derives from it the application palette, the
 * theme colours and the ruler and workspace colours. Table lookups go through UiStyleEntry, so a
 * style number out of range ends at row 0 instead of outside the array. The row position is the
 * style number, so rows must not be reordered: kDarkUiStyle has to keep pointing at the dark row.
 * Functions without a style parameter read the setting on each call and cache nothing.
 */
#include "view/ui_styles.h"

#include "platform/app_settings.h"

#include <array>

namespace {

// Styles without a palette of their own follow the platform's; the four Office-like ones carry
// their colours. The dark style keeps light text on grey, a near-black frame and a grey ruler.
constexpr std::array<UiStyleColours, kUiStyleCount> kStyles{{
    {"Windows", false, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {"Windows 7", false, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {"Visual Studio 2008", false, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {"Luna Blue", true, 0xFFD5E4F2, 0xFF15428B, 0xFFFFFFFF, 0xFF000000, 0xFFC4DDFF, 0xFF15428B, 0xFF3D7BD8,
     0xFFFFFFFF, 0xFFBFDBFF, 0},
    {"Obsidian Black", true, 0xFF535353, 0xFFEBEBEB, 0xFF404040, 0xFFEBEBEB, 0xFF5A5A5A, 0xFFEBEBEB,
     0xFF7A8FA8, 0xFFFFFFFF, 0xFF535353, 0xFFEBEBEB},
    {"Aqua", true, 0xFFD4D8DF, 0xFF25364E, 0xFFFFFFFF, 0xFF000000, 0xFFD0D4DD, 0xFF25364E, 0xFF4F7BB8,
     0xFFFFFFFF, 0xFFD0D4DD, 0},
    {"Silver", true, 0xFFDDE1EA, 0xFF2E3440, 0xFFFFFFFF, 0xFF000000, 0xFFC4CAD9, 0xFF2E3440, 0xFF6B84B0,
     0xFFFFFFFF, 0xFFC4CAD9, 0},
    {"Visual Studio 2005", false, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {"Office 2003", false, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {"Office XP", false, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {"Visual Studio 97", false, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
}};

// QPalette derives its other roles from this one button colour. The theme colour functions use
// this palette and not the application's, so their answer does not depend on a palette set for an
// earlier style.
QPalette StandardPalette() {
    return QPalette(QColor(0xEF, 0xEF, 0xEF)); // Fusion's own light palette
}

} // namespace

const UiStyleColours& UiStyleEntry(int style) {
    return kStyles[std::size_t(style >= 0 && style < kUiStyleCount ? style : 0)];
}

bool IsDarkUiStyle(int style) {
    return style == kDarkUiStyle;
}

QPalette UiStylePalette(int style, const QPalette& standard) {
    const UiStyleColours& s = UiStyleEntry(style);
    // The colour fields of such a row are all zero and would paint everything black, so they must
    // not be read.
    if (!s.ownPalette)
        return standard;
    // Starting from a copy leaves the roles not set below at their standard values.
    QPalette p = standard;
    const auto set = [&p](QPalette::ColorRole role, QRgb colour) {
        p.setColor(QPalette::All, role, QColor::fromRgb(colour));
    };
    set(QPalette::Window, s.window);
    set(QPalette::WindowText, s.windowText);
    set(QPalette::Base, s.base);
    set(QPalette::AlternateBase, QColor::fromRgb(s.base).darker(110).rgb());
    set(QPalette::Text, s.text);
    set(QPalette::Button, s.button);
    set(QPalette::ButtonText, s.buttonText);
    set(QPalette::Highlight, s.highlight);
    set(QPalette::HighlightedText, s.highlightedText);
    set(QPalette::ToolTipBase, s.window);
    set(QPalette::ToolTipText, s.windowText);
    set(QPalette::PlaceholderText, QColor::fromRgb(s.text).darker(150).rgb());
    set(QPalette::BrightText, 0xFFFF5050);
    set(QPalette::Link, s.highlight);
    // Frames and bevels from the window colour, so that a dark style has no light edges.
    const QColor window = QColor::fromRgb(s.window);
    // The factors are percentages of brightness: for a window grey of 0x53 (83), lighter(130)
    // gives about 108 and darker(300) about 27.
    p.setColor(QPalette::All, QPalette::Light, window.lighter(130));
    p.setColor(QPalette::All, QPalette::Midlight, window.lighter(115));
    p.setColor(QPalette::All, QPalette::Mid, window.darker(130));
    p.setColor(QPalette::All, QPalette::Dark, window.darker(160));
    p.setColor(QPalette::All, QPalette::Shadow, window.darker(300));
    // Disabled texts: grey, readable on either ground.
    const QColor grey = IsDarkUiStyle(style) ? QColor(0x90, 0x90, 0x90) : QColor(0x80, 0x80, 0x80);
    // This has to come after the calls of set, because QPalette::All writes the disabled group too
    // and would overwrite the grey.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, grey);
    return p;
}

int CurrentUiStyle() {
    return Settings().uiStyle;
}

void SetCurrentUiStyle(int style) {
    // Only the setting changes here; applying the palette and repainting are left to the caller.
    MutableAppSettings().uiStyle = style >= 0 && style < kUiStyleCount ? style : 0;
}

bool IsDarkStyle() {
    return IsDarkUiStyle(CurrentUiStyle());
}

QColor GetThemeTextColor() {
    const UiStyleColours& s = UiStyleEntry(CurrentUiStyle());
    return s.ownPalette ? QColor::fromRgb(s.windowText) : StandardPalette().color(QPalette::WindowText);
}

QColor GetThemeBackColor() {
    const UiStyleColours& s = UiStyleEntry(CurrentUiStyle());
    return s.ownPalette ? QColor::fromRgb(s.window) : StandardPalette().color(QPalette::Window);
}

QColor GetDarkTextColor() {
    return IsDarkStyle() ? GetThemeTextColor() : QColor();
}

QColor GetDarkStyleLineColor() {
    return IsDarkStyle() ? QColor(Qt::black) : QColor();
}

QColor RulerBackgroundColour(int uiStyle, const QPalette& palette) {
    // Zero can mean "none" because an opaque black would be 0xFF000000.
    const QRgb own = UiStyleEntry(uiStyle).rulerBack;
    return own ? QColor::fromRgb(own) : palette.color(QPalette::Button);
}

QColor RulerTextColour(int uiStyle, const QPalette& palette) {
    // Decided separately from the background: Luna Blue has its own ruler background but takes the
    // text colour from the palette.
    const QRgb own = UiStyleEntry(uiStyle).rulerText;
    return own ? QColor::fromRgb(own) : palette.color(QPalette::ButtonText);
}

QColor WorkspaceColour(int uiStyle) {
    const UiStyleColours& s = UiStyleEntry(uiStyle);
    // darker(125) divides the brightness by 1.25, so a window grey of 83 becomes about 66.
    return s.ownPalette ? QColor::fromRgb(s.window).darker(125) : QColor(0xAB, 0xAB, 0xAB);
}
