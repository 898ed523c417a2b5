#pragma once
// The small dialogs in which the user types an exposure time or a gain instead of using a slider. The
// caller gives minimum, maximum and current value, runs the dialog, and after OK reads result(),
// which always lies within minimum..maximum; a refused entry keeps the dialog open with a message.

#include "camera/ui/entry_dlg_base.h"

#include <array>
#include <cstdint>

class QScrollBar;

// Exposure times up to one minute, typed in milliseconds with three decimals.
class CExposureTimeDlg final : public CRangeEntryDlg<std::uint32_t> {
    Q_OBJECT
public:
    CExposureTimeDlg(std::uint32_t minimum, std::uint32_t maximum, std::uint32_t current,
                     QWidget* parent = nullptr);
    QScrollBar* arrows() const { return arrows_; }
    void accept() override;

private:
    QScrollBar* arrows_;
};

// Exposure times beyond one minute, typed as minutes, seconds, milliseconds and microseconds.
class CExposureTimeMinDlg final : public CRangeEntryDlg<std::uint32_t> {
    Q_OBJECT
public:
    CExposureTimeMinDlg(std::uint32_t minimum, std::uint32_t maximum, std::uint32_t current,
                        QWidget* parent = nullptr);
    // The minutes, seconds, milliseconds and microseconds fields.
    QLineEdit* field(int index) const { return fields_[std::size_t(index)]; }
    void accept() override;

private:
    std::array<QLineEdit*, 4> fields_{};
};

// Whole milliseconds, for cameras behind the fbs and nxp bridge chips.
class CExposureTimeFbsNxpDlg final : public CRangeEntryDlg<std::uint32_t> {
    Q_OBJECT
public:
    CExposureTimeFbsNxpDlg(std::uint32_t minimum, std::uint32_t maximum, std::uint32_t current,
                           QWidget* parent = nullptr);
    void accept() override;

private:
    QScrollBar* arrows_;
};

// Microseconds typed as milliseconds, for cameras behind the sam bridge chip.
class CExposureTimeSamDlg final : public CRangeEntryDlg<std::uint32_t> {
    Q_OBJECT
public:
    CExposureTimeSamDlg(std::uint32_t minimum, std::uint32_t maximum, std::uint32_t current,
                        QWidget* parent = nullptr);
    void accept() override;
};

// A gain, for the sequencer's steps.
class CGainDlg final : public CRangeEntryDlg<std::uint16_t> {
    Q_OBJECT
public:
    CGainDlg(std::uint16_t minimum, std::uint16_t maximum, std::uint16_t current, QWidget* parent = nullptr);
    void accept() override;

private:
    QScrollBar* arrows_;
};
