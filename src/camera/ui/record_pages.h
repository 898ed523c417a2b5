/*
 * Declares two preference pages on the same option page base, one larger with limits and naming,
 * one with just two check boxes. Each page keeps pointers to its controls and hands them out
 * through const getters, so calling code works on the live widgets and not on copies of their
 * values.
 */
#pragma once
// The recording pages of the preferences: CRecordPage (astronomy: how recordings are named, their
// container and limits) and CQuickRecordPage (microscope: recording without the record wizard).

#include "controls/ui/option_page.h"

#include <functional>

// Forward declarations are enough here because the header just stores and returns pointers; code
// that calls into these controls has to include their own headers.
class IntegerEntry;
class NamingControls;
class QCheckBox;
class QPushButton;

class CRecordPage final : public COptionPage {
    Q_OBJECT
public:
    explicit CRecordPage(QWidget* parent = nullptr);

    bool OnApply() override;

    NamingControls* naming() const { return naming_; }
    QCheckBox* limitTime() const { return limitTime_; }
    IntegerEntry* seconds() const { return seconds_; }
    QCheckBox* limitFrames() const { return limitFrames_; }
    IntegerEntry* frames() const { return frames_; }
    QCheckBox* showRename() const { return showRename_; }
    QPushButton* optionButton() const { return option_; }

private:
    void UpdateEnabling();

    NamingControls* naming_;
    QCheckBox* limitTime_;
    IntegerEntry* seconds_;
    QCheckBox* limitFrames_;
    IntegerEntry* frames_;
    QCheckBox* showRename_;
    QPushButton* option_;
};

class CQuickRecordPage final : public COptionPage {
    Q_OBJECT
public:
    explicit CQuickRecordPage(QWidget* parent = nullptr);

    bool OnApply() override;

    QCheckBox* enable() const { return enable_; }
    QCheckBox* showRename() const { return showRename_; }

private:
    QCheckBox* enable_;
    QCheckBox* showRename_;
};
