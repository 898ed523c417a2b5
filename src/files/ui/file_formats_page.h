#pragma once
// CFilefmtPage: the preferences page that lists the file formats the program opens, switches each
// on or off for the folder browser (the check in the last column; a click beside it only selects)
// and opens a format's save-options dialog. The switches reach the table only on Apply or OK.

#include "controls/ui/option_page.h"
#include "sdk/imagefile/fotrix.h"

#include <functional>
#include <map>
#include <vector>

class FileFormatSwitches;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class CFilefmtPage final : public COptionPage {
    Q_OBJECT
public:
    CFilefmtPage(FileFormatSwitches* table, bool astronomy, QWidget* parent = nullptr);

    bool OnApply() override;

    QTreeWidget* list() const { return list_; }
    QPushButton* optionsButton() const { return options_; }
    const std::vector<bool>& enabledCopy() const { return enabled_; }
    // Whether the row's format has an options dialog.
    bool HasOptions(int row) const;
    // Opens the row's options dialog (the hook instead, for tests).
    void OpenOptions(int row);
    void SetOptionsHookForTesting(std::function<void(const QString& extension)> hook) {
        optionsHook_ = std::move(hook);
    }

    static constexpr int kSwitchColumn = 3;

private:
    void UpdateOptionsButton();

    FileFormatSwitches* table_;
    bool astronomy_;
    std::vector<QString> extensions_;
    std::vector<bool> enabled_;
    QTreeWidget* list_;
    QPushButton* options_;
    std::map<int, EncoderOptionRecord> records_; // the library dialogs' choices, by format id
    std::function<void(const QString&)> optionsHook_;
};
