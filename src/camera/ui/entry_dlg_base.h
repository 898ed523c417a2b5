#pragma once
// What the exposure-time and gain entry dialogs share: the typed field (control 1039), the range line
// (1410), the arrows beside a field, OK and Cancel, the translation when they open, and the message
// that keeps a refused entry's dialog open.

#include <QDialog>
#include <QRect>

class QLabel;
class QLineEdit;
class QScrollBar;

class CEntryDlgBase : public QDialog {
    Q_OBJECT
public:
    // The edit of the main field.
    QLineEdit* edit() const { return edit_; }
    QLabel* rangeLine() const { return rangeLine_; }

protected:
    CEntryDlgBase(int templateId, const char* translationName, int height, QWidget* parent);

    // A field and its arrows: the arrows step one unit within minimum..maximum.
    QLineEdit* AddField(int editId, const QRect& place);
    QScrollBar* AddArrows(int id, QLineEdit* buddy, int minimum, int maximum, int position);
    // Tells of a refused entry (an information box); the field, when given, takes the focus.
    void Refuse(const QString& text, QWidget* focus = nullptr);
    // Translates the texts once the controls exist.
    void Translate();

private:
    const char* translationName_;
    QLineEdit* edit_ = nullptr;
    QLabel* rangeLine_;
};

// An entry of a value within minimum..maximum; result() is the accepted value (the current one
// until OK accepted another).
template <class Value> class CRangeEntryDlg : public CEntryDlgBase {
public:
    Value result() const { return result_; }

protected:
    CRangeEntryDlg(int templateId, const char* translationName, int height, Value minimum, Value maximum,
                   Value current, QWidget* parent)
        : CEntryDlgBase(templateId, translationName, height, parent), minimum_(minimum), maximum_(maximum),
          result_(current) {}
    // Takes the value and closes the dialog.
    void Accept(Value value) {
        result_ = value;
        QDialog::accept();
    }

    const Value minimum_, maximum_;

private:
    Value result_;
};

// "%s: [...]" with the translated word for "range".
QString RangeLine(const QString& interval);
