#pragma once
// The name dialogs of the camera presets: a new preset's name and a preset's new name. Both keep
// names within the preset record's 127 characters and refuse a name that is taken (exact comparison)
// before the camera is asked; a rename to the name the preset has closes without a change.

#include "controls/ui/name_dlg.h"

#include <QStringList>

class CCameraPresetNameDlg final : public CNameDlg {
    Q_OBJECT
public:
    // The room of a preset name, terminator included.
    static constexpr int kNameCapacity = 128;

    // original: the renamed preset's name (empty for a new preset); taken: the names refused. A new
    // name's refusal is a warning, a rename's an information.
    CCameraPresetNameDlg(const QString& original, const QStringList& taken, QWidget* parent = nullptr);

    // The dialog ended with a name that differs from the original.
    bool changed() const { return changed_; }

protected:
    void accept() override;

private:
    QString original_;
    QStringList taken_;
    bool changed_ = false;
};
