#pragma once
// A small property grid on QTreeView: top-level groups whose rows pair a caption with a value
// cell. A value cell carries its editor kind, its value, its options and its item data (the
// source tag in the top four bits, the index in the low 28). The delegate gives integer spin
// boxes, index lists (line styles and arrows drawn as samples), a colour popup with an automatic
// and an other-colour choice, the font dialog and read-only texts with a button. An edit made by
// the user is reported once through itemEdited; values written by the program are not.

#include <QColor>
#include <QStyledItemDelegate>
#include <QTreeView>

class QStandardItem;
class QStandardItemModel;

enum class GridCell {
    ReadOnly,
    Integer,
    YesNo,
    Colour,
    LineStyle,
    Arrow,
    Font,
    List,
    Segment,
    EditButton,
    NameButton,
};

namespace GridRole {
enum : int {
    Tag = Qt::UserRole + 1, // item data: source tag and index
    Cell,                   // GridCell
    Value,                  // int (an index for lists; -1 "automatic" for colours), or a QFont
    Options,                // QStringList of a list
    Axis,                   // 'X', 'Y', 'N' or 0
    Colour,                 // COLORREF shown
    AutomaticColour,        // COLORREF of the automatic choice
    ArrowStyle,             // 0, 1 or 2
};
} // namespace GridRole

namespace GridTag {
enum : unsigned {
    Property = 0x10000000u,
    Coordinate = 0x20000000u,
    Result = 0x40000000u,
    Mask = 0xF0000000u
};
inline unsigned Of(unsigned data) {
    return data & Mask;
}
inline int IndexOf(unsigned data) {
    return int(data & ~Mask);
}
} // namespace GridTag

QColor ColourOf(unsigned colorref);
unsigned ColorrefOf(const QColor& colour);

class PropertyGrid : public QTreeView {
    Q_OBJECT
public:
    explicit PropertyGrid(QWidget* parent = nullptr);
    ~PropertyGrid() override;

    QStandardItemModel& gridModel() const { return *model_; }
    QStandardItem* AddGroup(const QString& caption);
    QStandardItem* Group(int index) const;
    // Appends a row to a group; returns its value cell.
    QStandardItem* AddRow(QStandardItem* group, const QString& caption, GridCell cell, unsigned tag);
    // The value cell of a group's row.
    QStandardItem* ValueAt(int group, int row) const;
    QStandardItem* FindByTag(int group, unsigned tag) const;
    int RowCount(int group) const;
    void SetCaption(QStandardItem* value, const QString& caption);
    QString Caption(const QStandardItem* value) const;

    // Writes a value without reporting an edit and updates the shown text.
    void SetCellValue(QStandardItem* value, const QVariant& v);
    void SetCellOptions(QStandardItem* value, const QStringList& options);
    void SetCellColour(QStandardItem* value, unsigned colour, unsigned automaticColour);
    void SetCellText(QStandardItem* value, const QString& text);
    // As a user's edit: writes the value and reports it (tests drive the grid through it).
    void EditCell(QStandardItem* value, const QVariant& v);
    // The button of a name or text cell was pressed.
    void PressButton(QStandardItem* value);

    // Empties one group, or all.
    void ClearGroup(int index);
    // The group rows' background and text, now and for groups added later (invalid: the palette's).
    void SetGroupColours(const QColor& background, const QColor& text);

signals:
    void itemEdited(QStandardItem* value);
    void editDialogRequested();
    void editNameRequested();

private:
    void OnDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles);
    void RefreshText(QStandardItem* value);

    void ColourGroup(QStandardItem* name) const;

    QStandardItemModel* model_;
    int writing_ = 0;
    QColor groupBackground_;
    QColor groupText_;
};
