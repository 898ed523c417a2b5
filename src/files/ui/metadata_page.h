#pragma once
// CMetadataPage: the preferences page of the metadata fields written into saved images (and, in the
// astronomy mode, the user's own FITS keywords, added on the last row and deleted with Delete). The
// page edits a copy of the process-wide field list; Apply or OK hands it back and stores it, so
// Cancel leaves the list as it was.

#include "controls/ui/option_page.h"
#include "files/metadata_fields.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QTreeWidget;
class QTreeWidgetItem;

// What the add dialog answered.
struct NewMetadataKeyword {
    QString name;
    QString value;
    QString typeName;
};

class CMetadataPage final : public COptionPage {
    Q_OBJECT
public:
    CMetadataPage(bool astronomy, QWidget* parent = nullptr);

    bool OnApply() override;

    QTreeWidget* list() const { return list_; }
    const MetadataFieldList& edited() const { return edited_; }
    int enabledColumn() const { return astronomy_ ? 2 : 1; }
    int valueColumn() const { return enabledColumn() + 1; }
    // The row's identity: a built-in field's key, a user field's position 1..254, 0 for the add row.
    std::uintptr_t RowId(int row) const;

    // What the user does, as the list's clicks, double clicks and keys do it.
    void ToggleEnabled(int row);
    void EditRow(int row);
    void DeleteSelected();

    // For tests: the value editor's, the add dialog's answers (none: Cancel).
    void SetDialogHooksForTesting(
        std::function<std::optional<QString>(const QString& value, const QString& type)> edit,
        std::function<std::optional<NewMetadataKeyword>()> add) {
        editHook_ = std::move(edit);
        addHook_ = std::move(add);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillRows();
    void ShowRow(int row);
    void AddKeyword();
    std::optional<QString> AskValue(const QString& value, const QString& type, const QString& minimum,
                                    const QString& maximum);

    bool astronomy_;
    MetadataFieldList edited_;
    QTreeWidget* list_;
    std::function<std::optional<QString>(const QString&, const QString&)> editHook_;
    std::function<std::optional<NewMetadataKeyword>()> addHook_;
};
