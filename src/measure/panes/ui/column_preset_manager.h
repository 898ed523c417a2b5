#pragma once
// The manager of the column presets: a list of the presets (number and name) with Rename and
// Remove, working on a copy that OK hands back.

#include "measure/model/user_lists.h"

#include <QDialog>

#include <vector>

class QListWidget;
class QPushButton;

class ColumnPresetManager final : public QDialog {
public:
    ColumnPresetManager(std::vector<ColumnPreset> presets, QWidget* parent);

    const std::vector<ColumnPreset>& presets() const { return presets_; }
    // False (the name is taken by another preset) leaves the copy as it was.
    bool Rename(int index, const QString& name);
    void Remove(int index);
    QListWidget& list() const { return *list_; }

private:
    void Fill();
    void UpdateButtons();
    void AskRename();

    std::vector<ColumnPreset> presets_;
    QListWidget* list_;
    QPushButton* rename_;
    QPushButton* remove_;
};
