#include "mainframe/ui/visual_styles.h"

#include "controls/ui/themed_style.h"
#include "mainframe/ui/mainframe.h"
#include "view/ui_styles.h"

#include <QApplication>
#include <QIcon>

void ApplyUiStyle(int style) {
    if (!qApp)
        return;
    // Fusion draws every control from the palette, so one palette recolours everything; the
    // themed style adds what Fusion lacks on a dark palette.
    if (!qobject_cast<CThemedStyle*>(QApplication::style()))
        QApplication::setStyle(new CThemedStyle);
    SetCurrentUiStyle(style);
    QIcon::setThemeName(IconThemeForStyle(QIcon::themeName(), IsDarkStyle()));
    QApplication::setPalette(UiStylePalette(CurrentUiStyle(), QApplication::style()->standardPalette()));
    if (CMainFrame* frame = MainFrame())
        frame->RefreshThemeColors();
}

QString IconThemeForStyle(const QString& currentTheme, bool darkStyle) {
    if (currentTheme != u"breeze" && currentTheme != u"breeze-dark")
        return currentTheme;
    return darkStyle ? QStringLiteral("breeze-dark") : QStringLiteral("breeze");
}
