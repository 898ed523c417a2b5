#pragma once
// The small user-interface pieces of the units: the unit picker menu, the add-unit dialog and the
// angle-unit page. Their logic lives in the model (unit_input.h, option_pages.h).

#include "measure/model/length_unit_menu.h"
#include "measure/model/unit_input.h"

#include <QDialog>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

// Rebuilds a popup menu as the unit picker; each action's data is its command number.
void BuildUnitMenu(QMenu* menu);

// The unit picker as the measurement module offers it.
class UnitPickerMenu final : public LengthUnitMenu {
public:
    void Fill(QMenu* menu) override { BuildUnitMenu(menu); }
};

class CAddunitDlg : public QDialog {
    Q_OBJECT
public:
    CAddunitDlg(const UnitTable& table, QWidget* parent = nullptr);

    QString name() const { return name_; }
    QString symbol() const { return symbol_; }
    double factor() const { return factor_; }
    // Whether the input is acceptable; with messages, a refusal is shown and its field focused.
    bool Validate(bool showMessages);
    // Shows a refusal; a message box unless replaced (tests replace it).
    std::function<void(const QString&)> showMessage;

    void accept() override;

private:
    void UpdateOk();
    NewUnitInput Input() const;

    const UnitTable& table_;
    QLineEdit* nameEdit_;
    QLineEdit* factorEdit_;
    QLineEdit* symbolEdit_;
    QLabel* hint_;
    QPushButton* ok_;
    QString name_;
    QString symbol_;
    double factor_ = 1;
};

class CAunitPage : public QWidget {
    Q_OBJECT
public:
    explicit CAunitPage(QWidget* parent = nullptr);
    bool modified() const { return modified_; }
    // Applies the angle unit and the ShowAllAngle choice.
    bool OnApply();

private:
    QComboBox* combo_;
    QCheckBox* showAll_;
    bool modified_ = false;
};
