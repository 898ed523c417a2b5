#pragma once
// The checks of the add-unit dialog, kept apart from the dialog so that they are tested without one.

#include "measure/objects/units.h"

#include <QString>

struct NewUnitInput {
    QString name;
    QString symbol;
    QString factorText;
};

struct UnitInputVerdict {
    bool ok = false;
    const char* messageKey = nullptr; // translated text of the refusal
    int control = 0;                  // the field that gets the focus: 1039 name, 1041 factor, 1050 symbol
    QString name;                     // trimmed
    QString symbol;                   // trimmed
    double factor = 0;
};

// Whether OK is enabled while typing (no duplicate test).
bool CanAcceptNewUnit(const NewUnitInput& input);
// The full check of OK; duplicates against the table only when messages are shown.
UnitInputVerdict ValidateNewUnit(const NewUnitInput& input, const UnitTable& table, bool showMessages);
