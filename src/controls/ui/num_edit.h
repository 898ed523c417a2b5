#pragma once
// CNumEdit: an edit holding one real number within a range; typing that does not give a number is
// undone. CNumSpinCtrl: up and down buttons that step their CNumEdit buddy, clamped to its range.

#include "controls/number_text.h"

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

class QToolButton;

class CNumEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CNumEdit(QWidget* parent = nullptr);

    void StepBy(int steps);
    float GetDelta() const { return step_; }
    void SetDelta(float step) { step_ = step; }
    void GetRange(float& minimum, float& maximum) const;
    void SetRange(float minimum, float maximum); // no check that minimum is below maximum
    bool GetShowErrors() const { return showErrors_; }
    void SetShowErrors(bool show) { showErrors_ = show; }
    NumberCheck CheckString(const QString& text);
    NumberCheck CheckText() { return CheckString(text()); }
    // False, with nothing changed, outside the range.
    bool SetValue(float value);
    // The minimum when the text is no number.
    float GetValue() const;
    int decimals() const { return decimals_; }

    // For tests: the error box's text instead of a message box.
    void setErrorHook(std::function<void(const QString&)> hook) { errorHook_ = std::move(hook); }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowError(NumberCheck code);

    int decimals_ = 0;
    bool showErrors_ = false;
    float step_ = 1;
    NumberRange range_;
    std::function<void(const QString&)> errorHook_;
};

class CNumSpinCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CNumSpinCtrl(QWidget* parent = nullptr);

    void SetDelta(float step);
    float GetDelta() const;
    // The buddy's value becomes 0 (kept only when 0 is in its range).
    void SetBuddy(CNumEdit* buddy);
    CNumEdit* GetBuddy() const { return buddy_; }
    void GetRange(float& minimum, float& maximum) const;
    void SetRange(float minimum, float maximum);
    float GetPos() const;
    void SetPos(float value);
    // One click: +1 up, -1 down.
    void Step(int direction);

private:
    QPointer<CNumEdit> buddy_;
    QToolButton* up_;
    QToolButton* down_;
};
