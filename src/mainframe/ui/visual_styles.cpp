#include "mainframe/ui/visual_styles.h"

#include "mainframe/ui/mainframe.h"
#include "view/ui_styles.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

void ApplyUiStyle(int style) {
    if (!qApp)
        return;
    // Fusion draws every control from the palette, so one palette recolours everything.
    if (QApplication::style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0)
        if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
            QApplication::setStyle(fusion);
    SetCurrentUiStyle(style);
    QApplication::setPalette(UiStylePalette(CurrentUiStyle(), QApplication::style()->standardPalette()));
    if (CMainFrame* frame = MainFrame())
        frame->RefreshThemeColors();
}
