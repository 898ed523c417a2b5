/*
 * Runs the preferences sheet modally over the main window, or hands it to the test hook when one
 * is set. The sheet lives on the stack of Open, so a hook may use it only during the call.
 */
#include "mainframe/ui/preferences_command.h"

#include "mainframe/main_host.h"
#include "mainframe/preference_page_order.h"
#include "mainframe/ui/preferences_sheet.h"
#include "mainframe/ui/visual_styles.h"
#include "platform/app_settings.h"

namespace {

std::function<void(CPreferencesSheet&)>& Hook() {
    static std::function<void(CPreferencesSheet&)> hook;
    return hook;
}

} // namespace

void PreferencesOpener::Open(const QString& startCaptionKey) {
    CPreferencesSheet sheet(window_, TheMainHost().OptionPages(), astronomy_, startCaptionKey);
    // The Misc page stores a new UI style; the window takes its look at once.
    int style = Settings().uiStyle;
    // `style` follows the last applied value, so applying again without a style change does not
    // restyle the window.
    QObject::connect(&sheet, &CPreferencesSheet::applied, &sheet, [&style] {
        if (Settings().uiStyle != style)
            ApplyUiStyle(style = Settings().uiStyle);
    });
    if (Hook())
        Hook()(sheet);
    else
        sheet.exec();
}

QString PreferencesOpener::FirstCaption() const {
    return QString::fromLatin1(PreferencePageCaptions(astronomy_).front());
}

void SetPreferencesSheetHookForTesting(std::function<void(CPreferencesSheet& sheet)> hook) {
    Hook() = std::move(hook);
}
