#pragma once
// How the main window opens the preferences sheet: modally, over the window, with the pages the
// modules registered, on a named page. Offered as the PreferencesSheetAccess service.

#include "platform/preferences_sheet.h"

#include <functional>

class CPreferencesSheet;
class QWidget;

class PreferencesOpener final : public PreferencesSheetAccess {
public:
    PreferencesOpener(QWidget* window, bool astronomy) : window_(window), astronomy_(astronomy) {}
    void Open(const QString& startCaptionKey) override;
    // The first page of the mode's order (Preferences... starts there).
    QString FirstCaption() const;

private:
    QWidget* window_;
    bool astronomy_;
};

// For tests: the sheet is handed here instead of running modally (null: modal again).
void SetPreferencesSheetHookForTesting(std::function<void(CPreferencesSheet& sheet)> hook);
