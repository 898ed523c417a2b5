#pragma once
// The dialogs that edit the user's definitions, a service the scripting module offers through the
// module host for the measurement list's options page: the list editors work on a working copy of
// a list and answer whether the user confirmed it (the caller then commits the copy); a new
// calculation comes back whole, or none when the user cancelled.

#include "measure/model/user_lists.h"

#include <list>
#include <optional>

class QWidget;

class CustomDefinitionDialogs {
public:
    virtual ~CustomDefinitionDialogs() = default;
    virtual bool EditCustomColumns(std::list<CustomColumn>& working, QWidget* parent) = 0;
    virtual bool EditCustomRows(std::list<CustomRow>& working, QWidget* parent) = 0;
    virtual bool EditObjectTypes(std::list<CustomObjectType>& working, QWidget* parent) = 0;
    // A calculation for a column and object none of `existing` fills, over the module's columns,
    // object types and rows.
    virtual std::optional<CustomCalculation> NewCalculation(const std::list<CustomCalculation>& existing,
                                                            QWidget* parent) = 0;
};
