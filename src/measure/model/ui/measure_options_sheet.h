#pragma once
// Measure > Measurement... (Shift+M): the measurement options sheet, a list of pages beside the
// page shown (general, length unit, angle unit, measurement list and, when the panes offer it, the
// object defaults). Apply and OK apply every page through the
// measurement model's apply steps; Cancel keeps what an earlier Apply applied.

#include "measure/model/object_page_source.h"
#include "measure/model/option_pages.h"

#include <QDialog>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class CAunitPage;
class CMeasureListPage;

// Decimals, label font size and colour, and the label and naming switches.
class CGeneralOptionsPage final : public QWidget {
    Q_OBJECT
public:
    explicit CGeneralOptionsPage(QWidget* parent = nullptr);
    GeneralPageValues Values() const;
    void OnApply();

    QComboBox* decimals; // entry n: n decimals
    QSpinBox* fontSize;
    QCheckBox* automaticColour;
    QPushButton* colourButton;
    QCheckBox* labelName;
    QCheckBox* autoName;
    QCheckBox* drawSizeUnit;
    QCheckBox* hideMoving;

signals:
    // The user changed something that Apply would store (the hide-while-moving switch is not one).
    void changed();

private:
    void ShowColour();
    int colour_ = 0x0000FF;
};

// The units in use, the current one chosen by selection, user units added and removed.
class CLengthUnitPage final : public QWidget {
    Q_OBJECT
public:
    explicit CLengthUnitPage(QWidget* parent = nullptr);
    void OnApply();
    // Adds an accepted unit (the add dialog's result); false when every slot is used.
    bool AddUnit(const QString& name, const QString& symbol, double factor);
    bool DeleteSelected();
    const UnitPageState& State() const { return state_; }

    QListWidget* list;

signals:
    void changed();

private:
    void Refill();
    void AskNewUnit();
    UnitPageState state_;
};

class CMeasureOptionsSheet final : public QDialog {
    Q_OBJECT
public:
    explicit CMeasureOptionsSheet(QWidget* parent = nullptr, ObjectPageSource* objects = nullptr);
    void Apply();
    void ShowPage(int index);

    QListWidget* pages;
    QStackedWidget* stack;
    CGeneralOptionsPage* general;
    CLengthUnitPage* lengthUnit;
    CAunitPage* angleUnit;
    CMeasureListPage* measureList;
    QWidget* objectPage = nullptr;
    QPushButton* applyButton;

    void accept() override;

private:
    // Apply follows a change of any page and waits again once it has applied.
    void NoteChange();
    void WatchPageForChanges(QWidget* page);

    ObjectPageSource* objects_;
};
