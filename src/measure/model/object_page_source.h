#pragma once
// Gives the measurement options sheet its Object page, which is built on the property grid of the
// measurement panes; offered through the module host by the module that owns that grid. Without
// it the sheet has no Object page.

class QWidget;

class ObjectPageSource {
public:
    virtual ~ObjectPageSource() = default;
    // A new page showing the current default appearance of every object kind.
    virtual QWidget* CreateObjectPage(QWidget* parent) = 0;
    // Stores what a page made by CreateObjectPage shows into the defaults.
    virtual void ApplyObjectPage(QWidget* page) = 0;
};
