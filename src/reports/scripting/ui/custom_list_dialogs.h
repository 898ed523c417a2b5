#pragma once
// The dialogs that edit the lists of custom columns and custom rows: CColtypeDlg and CRowtypeDlg
// show a working copy of the list (the opener commits it on OK), and CColumnNameDlg / CRowNameDlg
// ask for a new entry's name, refusing a name the list has or a built-in column's caption.

#include "controls/ui/name_dlg.h"
#include "measure/model/user_lists.h"

#include <QDialog>

#include <functional>
#include <list>
#include <optional>

class QListWidget;
class QPushButton;
class QVBoxLayout;

// A definition list with Add... and Delete buttons beside it and OK / Cancel below, added to the
// dialog's layout; Delete starts disabled.
struct DefinitionListButtons {
    QPushButton* add;
    QPushButton* remove;
    QPushButton* ok;
};
DefinitionListButtons AddListWithButtons(QDialog* dialog, QWidget* list, QVBoxLayout* layout);

// The name of a new custom column or row; `taken` are the working list's names.
class CCustomNameDlg final : public CNameDlg {
    Q_OBJECT
public:
    CCustomNameDlg(QStringList taken, QWidget* parent = nullptr);
    // Why the name cannot be taken: a translation key, or null.
    static const char* Refusal(const QString& name, const QStringList& taken);

protected:
    void accept() override;

private:
    QStringList taken_;
};

// The list dialog over a working list of records with a guid and a name (columns or rows).
class CCustomListDlg : public QDialog {
    Q_OBJECT
public:
    CCustomListDlg(const char* templateName, QWidget* parent);

    QListWidget* list() const { return list_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* deleteButton() const { return delete_; }

    // For tests: the name dialog's answer (none: Cancel).
    void SetNameHookForTesting(std::function<std::optional<QString>(const QStringList& taken)> hook) {
        nameHook_ = std::move(hook);
    }

    void OnAdd();
    void OnDelete();

protected:
    virtual QStringList Names() const = 0;
    virtual void Append(const std::string& guid, const QString& name) = 0;
    virtual void RemoveAt(int index) = 0;
    void Fill();

private:
    QListWidget* list_;
    QPushButton* add_;
    QPushButton* delete_;
    std::function<std::optional<QString>(const QStringList&)> nameHook_;
};

class CColtypeDlg final : public CCustomListDlg {
    Q_OBJECT
public:
    CColtypeDlg(std::list<CustomColumn>& working, QWidget* parent = nullptr);

protected:
    QStringList Names() const override;
    void Append(const std::string& guid, const QString& name) override;
    void RemoveAt(int index) override;

private:
    std::list<CustomColumn>& working_;
};

class CRowtypeDlg final : public CCustomListDlg {
    Q_OBJECT
public:
    CRowtypeDlg(std::list<CustomRow>& working, QWidget* parent = nullptr);

protected:
    QStringList Names() const override;
    void Append(const std::string& guid, const QString& name) override;
    void RemoveAt(int index) override;

private:
    std::list<CustomRow>& working_;
};

// The row of the object type every list of object types starts on (the line).
int InitialObjectTypeRow();

// A fresh definition id: the 36-character lower-case text of a new UUID.
std::string NewDefinitionGuid();
