#pragma once
// The dialogs that edit the user's custom columns and rows, a service the scripting module offers
// through the module host for the measurement list's options page: each edits a working copy of a
// list and answers whether the user confirmed it (the caller then commits the copy).

#include "measure/model/user_lists.h"

#include <list>

class QWidget;

class CustomDefinitionDialogs {
public:
    virtual ~CustomDefinitionDialogs() = default;
    virtual bool EditCustomColumns(std::list<CustomColumn>& working, QWidget* parent) = 0;
    virtual bool EditCustomRows(std::list<CustomRow>& working, QWidget* parent) = 0;
};
