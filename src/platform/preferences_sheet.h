#pragma once
// Opens the preferences sheet (offered by the main window): the pages the modules registered, on the
// page with the caption key named (its first page when none has it).

class QString;

class PreferencesSheetAccess {
public:
    virtual ~PreferencesSheetAccess() = default;
    virtual void Open(const QString& startCaptionKey) = 0;
};
