#pragma once
// The order of the preferences sheet's pages in each mode, by caption key. Pages come from the
// modules' registrations; a page a module did not register is left out, so callers name the page to
// start on, never an index.

#include "platform/module_host.h"

#include <QString>

#include <vector>

// The captions of the mode's pages, in the sheet's order.
const std::vector<const char*>& PreferencePageCaptions(bool astronomy);

// The registrations in the mode's order. A caption the order does not name goes before the metadata
// page (where the camera's overlay pages stand), in the order of registration.
std::vector<OptionPageRegistration> OrderOptionPages(std::vector<OptionPageRegistration> pages,
                                                     bool astronomy);

// The position of the page with the caption key; 0 when none has it.
int PageIndexOf(const std::vector<OptionPageRegistration>& pages, const QString& captionKey);

// The captions whose width sets the width of the sheet's page list (the others may be long in
// translation without widening it).
const std::vector<const char*>& MeasuredPageCaptions(bool astronomy);
