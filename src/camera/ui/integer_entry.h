#pragma once
// A whole-number edit with up and down buttons, as the preferences' pages and the naming dialogs
// have them, and its check on OK: a text that is no number and a number outside the range each
// get their message, with the focus on the edit.

#include <QLineEdit>

#include <optional>

class QHBoxLayout;

class IntegerEntry : public QWidget {
    Q_OBJECT
public:
    // editId and spinId: the object names of the edit and of its buttons; maxChars 0: no limit.
    IntegerEntry(const QString& editId, const QString& spinId, long long minimum, long long maximum,
                 int maxChars, QWidget* parent = nullptr);

    QLineEdit* edit() const { return edit_; }
    QWidget* spin() const { return spin_; }
    void SetValue(long long value);
    // One step up (+1) or down (-1) from the text's number, within the range.
    void Step(int direction);
    // The number, or none after telling the user ("ids_integerinvalid" or "ids_outofrange").
    std::optional<long long> Read() const;

signals:
    void changed();

private:
    QLineEdit* edit_;
    QWidget* spin_;
    long long minimum_;
    long long maximum_;
};
