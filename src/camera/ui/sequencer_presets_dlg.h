#pragma once
// Managing the sequencer's named step lists: rename or remove presets in a list of them; OK keeps the
// changed list in the profile, Cancel leaves the profile as it was. A name already taken by another
// preset is refused.

#include "camera/sequencer_presets.h"

#include <QDialog>

class QPushButton;
class QTableWidget;

class CSequencerManDlg final : public QDialog {
    Q_OBJECT
public:
    CSequencerManDlg(std::vector<SequencerPreset> presets, QWidget* parent = nullptr);

    // Renames the preset at `row`; false (with a message) when another preset has the name.
    bool Rename(int row, const QString& name);
    void Remove(int row);
    const std::vector<SequencerPreset>& presets() const { return presets_; }
    void FillList();

private:
    int SelectedRow() const;
    void OnRename();

    std::vector<SequencerPreset> presets_;
    QTableWidget* list_;
    QPushButton *rename_, *remove_;
};

// Whether `name` (trimmed, cut to the longest name) may be given to the preset at `row` (-1 for a
// new one): no other preset has it.
bool SequencerPresetNameFree(const std::vector<SequencerPreset>& presets, const QString& name, int row);
