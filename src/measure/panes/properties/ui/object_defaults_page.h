#pragma once
// The Object page of the measurement options sheet: one property grid with a group per object kind
// holding the default appearance new objects of that kind get; Defaults puts the built-in values
// into the grid, Apply stores the grid (clamped, and shown as stored).

#include "measure/model/object_defaults.h"

#include <QWidget>

class PropertyGrid;
class QPushButton;

class CPropPage final : public QWidget {
    Q_OBJECT
public:
    explicit CPropPage(QWidget* parent = nullptr);
    void OnApply();
    void OnDefaults();

    PropertyGrid* grid;
    QPushButton* defaults;

private:
    void Show(const std::vector<ObjectDefaultGroup>& values);
    std::vector<ObjectDefaultGroup> groups_; // bound to the live options
};
