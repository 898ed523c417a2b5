/*
 * Fills a property grid with the default appearance of new measurement objects and stores the
 * edited grid. The constructor reads the groups and adds the rows in the same order, so group g
 * and item i name both a vector entry and a grid cell; Show and OnApply rely on that pairing.
 * OnDefaults changes the grid alone. The options are written when OnApply copies the cells into
 * groups_ and hands those on.
 */
#include "measure/panes/properties/ui/object_defaults_page.h"

#include "measure/panes/properties/ui/property_grid.h"
#include "sdk/lngx/lngx.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItem>
#include <QVBoxLayout>

namespace {

// Has no default label, so a compiler can warn when an editor kind is added. The kinds that break
// out get a plain list, whose value is the number of the chosen option.
GridCell CellOf(DefaultEditor editor) {
    switch (editor) {
    case DefaultEditor::Integer:
        return GridCell::Integer;
    case DefaultEditor::Colour:
        return GridCell::Colour;
    case DefaultEditor::LineStyle:
        return GridCell::LineStyle;
    case DefaultEditor::Arrow:
        return GridCell::Arrow;
    case DefaultEditor::Switch:
        return GridCell::YesNo;
    case DefaultEditor::Font:
        return GridCell::Font;
    case DefaultEditor::LabelType:
    case DefaultEditor::LabelPosition:
    case DefaultEditor::Choice:
        break;
    }
    return GridCell::List;
}

QFont FontOf(const TextFontSpec& spec) {
    QFont f(spec.face);
    // The height may carry either sign: -16 and 16 both give 16 pixels. Zero becomes 1 because
    // QFont refuses a pixel size that isn't positive.
    f.setPixelSize(std::max(1, spec.height < 0 ? -spec.height : spec.height));
    f.setWeight(QFont::Weight(std::clamp(spec.weight, 100, 900)));
    f.setItalic(spec.italic != 0);
    return f;
}

// Starts from the previous spec, so whatever isn't set from the QFont keeps its value.
TextFontSpec SpecOf(const QFont& f, const TextFontSpec& was) {
    TextFontSpec spec = was;
    spec.face = f.family();
    // A QFont is sized in pixels or in points, and pixelSize() is -1 for the latter. Points are
    // converted at 96 dpi with integer division: 10 points give 960 / 72 = 13, stored as -13.
    if (f.pixelSize() > 0)
        spec.height = -f.pixelSize();
    else if (f.pointSize() > 0)
        spec.height = -std::max(1, f.pointSize() * 96 / 72);
    spec.weight = int(f.weight());
    spec.italic = f.italic() ? 1 : 0;
    return spec;
}

} // namespace

CPropPage::CPropPage(QWidget* parent) : QWidget(parent), groups_(ReadObjectDefaults(Options())) {
    grid = new PropertyGrid(this);
    grid->setAccessibleName(lngx_string("ids_opt_object"));
    defaults = new QPushButton(lngx_string("ids_opt_objectdefaults"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(lngx_string("ids_opt_objectintro"), this));
    layout->addWidget(grid, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(defaults);
    layout->addLayout(row);
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        QStandardItem* group = grid->AddGroup(groups_[g].caption);
        for (std::size_t i = 0; i < groups_[g].items.size(); ++i) {
            const ObjectDefaultItem& item = groups_[g].items[i];
            QStandardItem* value = grid->AddRow(group, item.caption, CellOf(item.editor), unsigned(i));
            if (!item.options.isEmpty())
                grid->SetCellOptions(value, item.options);
            if (item.editor == DefaultEditor::Arrow)
                value->setData(item.arrowStyle, GridRole::ArrowStyle);
            // The numbers include both ends, so a minimum of 0 and a maximum of 3 give four
            // entries.
            if (item.editor == DefaultEditor::Arrow) {
                QStringList numbers;
                for (int n = item.minimum; n <= item.maximum; ++n)
                    numbers << QString::number(n);
                grid->SetCellOptions(value, numbers);
            }
        }
    }
    grid->expandAll();
    grid->setColumnWidth(0, 200);
    connect(defaults, &QPushButton::clicked, this, &CPropPage::OnDefaults);
    Show(groups_);
}

// `values` must have the groups and items of groups_, from which the rows were built, because
// cells are found by position alone.
void CPropPage::Show(const std::vector<ObjectDefaultGroup>& values) {
    for (std::size_t g = 0; g < values.size(); ++g)
        for (std::size_t i = 0; i < values[g].items.size(); ++i) {
            const ObjectDefaultItem& item = values[g].items[i];
            QStandardItem* cell = grid->ValueAt(int(g), int(i));
            if (item.editor == DefaultEditor::Colour)
                grid->SetCellColour(cell, unsigned(item.value), item.automaticColour);
            else if (item.editor == DefaultEditor::Font)
                grid->SetCellValue(cell, FontOf(item.font));
            else
                grid->SetCellValue(cell, item.value);
        }
}

void CPropPage::OnDefaults() {
    Show(BuiltInObjectDefaults(Options()));
}

void CPropPage::OnApply() {
    for (std::size_t g = 0; g < groups_.size(); ++g)
        for (std::size_t i = 0; i < groups_[g].items.size(); ++i) {
            ObjectDefaultItem& item = groups_[g].items[i];
            const QStandardItem* cell = grid->ValueAt(int(g), int(i));
            // A colour cell with a negative Value is stored as -1, the automatic choice; otherwise
            // the number comes from the cell's Colour role.
            const QVariant v = cell->data(GridRole::Value);
            if (item.editor == DefaultEditor::Font)
                item.font = SpecOf(v.value<QFont>(), item.font);
            else if (item.editor == DefaultEditor::Colour)
                item.value = v.toInt() < 0 ? -1 : int(cell->data(GridRole::Colour).toUInt());
            else
                item.value = v.toInt();
        }
    WriteObjectDefaults(groups_);
    Show(groups_);
}
