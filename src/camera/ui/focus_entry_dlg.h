#pragma once
// The autofocus group's entries: the focus distance in millimetres (CAf1Dlg) and the focus motor's
// position (CAf2Dlg), each within the travel of the motor. A refused entry keeps the dialog open.

#include "camera/ui/entry_dlg_base.h"

#include <functional>

class IntegerEntry;

// Distances in micrometres; the text is what the group's distance button showed.
class CAf1Dlg final : public CRangeEntryDlg<int> {
    Q_OBJECT
public:
    CAf1Dlg(int minimumUm, int maximumUm, int currentUm, const QString& text, QWidget* parent = nullptr);
    // "%.2fmm" of the accepted distance.
    QString text() const { return text_; }
    void accept() override;

private:
    QString text_;
};

class CAf2Dlg final : public CRangeEntryDlg<int> {
    Q_OBJECT
public:
    CAf2Dlg(int minimum, int maximum, int current, QWidget* parent = nullptr);
    IntegerEntry* entry() const { return entry_; }
    void accept() override;

private:
    IntegerEntry* entry_;
};

// The modal run of both (QDialog::exec), which tests replace.
std::function<int(QDialog&)>& FocusEntryRunner();
