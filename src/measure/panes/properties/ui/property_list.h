#pragma once
// The property pane's grid: it follows the active layer set's selection and shows one object, a
// composite object or a pair in three groups (appearance, calculated results, coordinates),
// refreshes them in place when only values changed and applies the user's edits to the shown
// object. It holds the shown objects by pointer and checks that they still exist before using
// them, so a deleted object is never touched.

#include "measure/model/layer_set.h"
#include "measure/objects/value_text.h"
#include "measure/panes/properties/coordinate_items.h"
#include "measure/panes/properties/ui/property_grid.h"

#include <QString>

#include <functional>
#include <optional>

class CustomCalculationService;
class QUrl;

// The dialogs the list opens; tests put their own.
struct PropertyListDialogs {
    // The name dialog in object-naming mode: the new name, or none for Cancel.
    std::function<std::optional<QString>(QWidget* owner, const QString& name)> askName;
    // The object's own edit dialog (the text and the scale bar have one); true when it changed it.
    std::function<bool(::Shape& shape)> editObject;
    // The file of a segment-values CSV (empty: Cancel).
    std::function<QString()> askCsvPath;
    // Opens a written workbook with the desktop's program.
    std::function<bool(const QUrl& url)> openUrl;
};

class CPropertyList final : public PropertyGrid {
public:
    enum class Shown { Nothing, Object, Composite, Pair };
    enum GroupIndex { Appearance = 0, Calculation = 1, Coordinates = 2 };

    explicit CPropertyList(QWidget* parent = nullptr);

    void SetDialogs(PropertyListDialogs dialogs) { dialogs_ = std::move(dialogs); }
    // Where composite objects' custom calculations run; none gives empty values.
    void SetCalculationService(std::function<CustomCalculationService*()> find) {
        findRunner_ = std::move(find);
    }

    void RebuildForSelection();
    void ShowShape(::Shape* shape);
    void ShowGroup(const ShapeGroup& group);
    void ShowPair(::Shape* first, ::Shape* second);
    void UpdateShapeValues(bool useCache);
    void RefreshCalculation();
    void RefreshAppearance();
    void ApplyResults(MeasureResults& fresh);
    void RemoveAllItems();
    void RemoveGroupItems(int group);
    // Forgets the shown subject (the items stay until removed).
    void Forget();
    // Frees the kept results (the pane is hidden).
    void ClearKept();

    void OnItemChanged(QStandardItem* value);
    bool ApplyAppearanceEdit(int index, QStandardItem* value);
    bool ApplyCoordinateEdit(int index, QStandardItem* value);
    void OnEditDialogRequest();
    void OnEditNameRequest();

    Shown shown() const { return shown_; }
    ::Shape* shownShape() const { return shape_; }
    const std::optional<ShapeGroup>& shownGroup() const { return group_; }
    const std::vector<PropertyItem>& keptItems() const { return items_; }
    const std::vector<CoordinateItem>& keptCoordinates() const { return coordinates_; }
    const std::vector<ResultRow>& keptRows() const { return rows_; }

private:
    void BuildAppearanceItems();
    void UpdateAppearanceItems();
    void WriteAppearanceValue(QStandardItem* value, const PropertyItem& item);
    void BuildCoordinateItems();
    void UpdateCoordinateItems();
    void BuildResultItems();
    void UpdateResultItems(const std::vector<ResultRow>& fresh);
    bool SubjectAlive();
    CustomCalculationService* Runner() const;
    void ExportSegments(const ::Shape& shape, int kind, int action);
    void ShowPointOfList(int itemIndex, int position, int number);
    void Relayout();

    Shown shown_ = Shown::Nothing;
    ::Shape* shape_ = nullptr;
    ::Shape* second_ = nullptr;
    std::optional<ShapeGroup> group_;
    std::vector<PropertyItem> items_;
    std::vector<CoordinateItem> coordinates_;
    std::vector<ResultRow> rows_;
    PropertyListDialogs dialogs_;
    std::function<CustomCalculationService*()> findRunner_;
};
