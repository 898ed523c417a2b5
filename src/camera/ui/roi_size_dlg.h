#pragma once
// The question for an exact ROI side: an even number of pixels from 32 up to the picture's side. A
// refused entry is told and the question stays open with the focus on the entry.

#include <QDialog>

#include <functional>
#include <optional>

class QLineEdit;

enum class RoiSizeEntry { Accepted, NotEven, OutOfRange };

// Reads a typed side: not a number or odd, else below 32 or above the maximum, is refused.
RoiSizeEntry CheckRoiSizeEntry(const QString& text, unsigned maximum, unsigned* value);

class CRoiDlg final : public QDialog {
    Q_OBJECT
public:
    CRoiDlg(QWidget* parent, unsigned maximum, unsigned value);
    unsigned value() const { return value_; }
    QLineEdit* entry() const { return edit_; }

    void accept() override;

private:
    QLineEdit* edit_ = nullptr;
    unsigned maximum_ = 0;
    unsigned value_ = 0;
};

// Asks for a side; nothing when the question was cancelled. Tests answer in its place.
using RoiSizeAsker =
    std::function<std::optional<unsigned>(QWidget* parent, unsigned maximum, unsigned value)>;
void SetRoiSizeAsker(RoiSizeAsker asker);
std::optional<unsigned> AskRoiSize(QWidget* parent, unsigned maximum, unsigned value);
