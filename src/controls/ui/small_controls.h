#pragma once
// Small shared controls: edits that report Return and the end of typing, a report list that copies
// its selected rows, a button that repeats while held, and the themed check-box helpers.

#include <QLineEdit>
#include <QPushButton>
#include <QSize>
#include <QTreeWidget>

class QAbstractButton;

// Reports Return to its owner (signal returnMessage) inside dialogs, once per key press.
class CMFCEditWithReturn : public QLineEdit {
    Q_OBJECT
public:
    explicit CMFCEditWithReturn(QWidget* parent = nullptr);
signals:
    void returnMessage();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Reports the end of typing: Return and the loss of the focus (message 1174 to its parent).
class CFocusEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CFocusEdit(QWidget* parent = nullptr);
signals:
    void editFinished();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Report();
};
inline constexpr int kFocusEditMessage = 1174;

// A report list whose selected rows Ctrl+C copies: cells by tabs, rows by CR LF.
class CListCtrlCy : public QTreeWidget {
    Q_OBJECT
public:
    explicit CListCtrlCy(QWidget* parent = nullptr);
    // The selected rows' text in list order; empty without a selection or columns.
    QString SelectedRowsText() const;
    // Copies the selected rows; false (clipboard untouched) when there is nothing to copy.
    bool CopySelectedRows();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// A push button that repeats its click while held, at the keyboard's repeat speed.
class CRepeatButton : public QPushButton {
    Q_OBJECT
public:
    explicit CRepeatButton(const QString& text = {}, QWidget* parent = nullptr);
};

// The glyph sizes of check boxes and radio buttons in the current style.
QSize GetThemedCheckBoxSize(const QWidget* widget);
QSize GetThemedRadioSize(const QWidget* widget);
// Enables or disables the window and repaints it at once; the previous disabled state.
bool EnableWindowThemed(QWidget* window, bool enable);
// Narrows or widens a check box or radio button to its glyph and text.
void FitCheckBoxToText(QAbstractButton* button);
