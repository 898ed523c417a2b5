#pragma once
// The dialogs of custom object types (composites of two or more object types that the composite
// tool draws one after the other): CMeatypeDlg edits a working copy of the list (the opener commits
// it on OK), CAddMeatypeDlg composes a new type from a name and its members, and CLuaobjDlg picks
// one object type.

#include "measure/model/user_lists.h"

#include <QDialog>

#include <functional>
#include <list>
#include <optional>
#include <vector>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;

// Picks one of the object types; OK or a double click takes the selected one.
class CLuaobjDlg final : public QDialog {
    Q_OBJECT
public:
    explicit CLuaobjDlg(QWidget* parent = nullptr);
    int chosen() const { return chosen_; }
    QListWidget* list() const { return list_; }
    void accept() override;

private:
    QListWidget* list_;
    int chosen_ = 0;
};

// A new type: a name and at least two members; `existing` are the types the name must not repeat.
class CAddMeatypeDlg final : public QDialog {
    Q_OBJECT
public:
    CAddMeatypeDlg(const std::list<CustomObjectType>& existing, QWidget* parent = nullptr);

    QString name() const { return name_; }
    const std::vector<int>& members() const { return members_; }
    // Why the name cannot be taken (it names an object type or an existing type): a translation
    // key, or null.
    static const char* Refusal(const QString& name, const std::list<CustomObjectType>& existing);

    QLineEdit* nameEdit() const { return edit_; }
    QListWidget* memberList() const { return list_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* okButton() const { return ok_; }
    // For tests: the object type picker's answer (none: Cancel).
    void SetTypeHookForTesting(std::function<std::optional<int>()> hook) { typeHook_ = std::move(hook); }

    void OnAdd();
    void OnDelete();
    void accept() override;

private:
    void UpdateOk();

    const std::list<CustomObjectType>& existing_;
    QString name_;
    std::vector<int> members_;
    QLineEdit* edit_;
    QListWidget* list_;
    QPushButton* add_;
    QPushButton* delete_;
    QPushButton* ok_;
    std::function<std::optional<int>()> typeHook_;
};

// The list of types over the opener's working list.
class CMeatypeDlg final : public QDialog {
    Q_OBJECT
public:
    CMeatypeDlg(std::list<CustomObjectType>& working, QWidget* parent = nullptr);

    QTreeWidget* list() const { return list_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* deleteButton() const { return delete_; }
    // For tests: the new type's answer (none: Cancel).
    struct NewType {
        QString name;
        std::vector<int> members;
    };
    void
    SetNewTypeHookForTesting(std::function<std::optional<NewType>(const std::list<CustomObjectType>&)> hook) {
        newTypeHook_ = std::move(hook);
    }

    void OnAdd();
    void OnDelete();

private:
    void AddRow(const CustomObjectType& type);

    std::list<CustomObjectType>& working_;
    QTreeWidget* list_;
    QPushButton* add_;
    QPushButton* delete_;
    std::function<std::optional<NewType>(const std::list<CustomObjectType>&)> newTypeHook_;
};

// The members' names joined by "; ".
QString MemberNames(const std::vector<int>& members);
