#pragma once
// CTreeOptionsCtrl: a list of options as tree items: groups, check items (a parent check item shows
// whether all, some or none of its check children are on), radio items (one chosen per parent), and
// value items whose value stands in the label behind a separator and is edited in place by an
// editor made when the item is selected. The editor's value goes back into the label when it loses
// the focus or another item is chosen; every change the user makes is reported.

#include <QTreeWidget>

#include <QPointer>
#include <QStringList>

class QLineEdit;
class QToolButton;

enum class OptionKind { Plain, Group, Check, Radio, List, Text, NumberSpin, FileBrowse };

class CTreeOptionsCtrl : public QTreeWidget {
    Q_OBJECT
public:
    explicit CTreeOptionsCtrl(QWidget* parent = nullptr);

    QTreeWidgetItem* InsertGroupItem(const QString& caption, QTreeWidgetItem* parent = nullptr);
    QTreeWidgetItem* InsertCheckItem(const QString& caption, QTreeWidgetItem* parent, bool checked);
    QTreeWidgetItem* InsertRadioItem(const QString& caption, QTreeWidgetItem* parent, bool selected);
    QTreeWidgetItem* InsertValueItem(const QString& caption, QTreeWidgetItem* parent = nullptr);
    // Editors an item opens when it is selected.
    void AttachListEditor(QTreeWidgetItem* item, const QStringList& choices);
    void AttachTextEditor(QTreeWidgetItem* item);
    void AttachNumberSpinEditor(QTreeWidgetItem* item, int minimum, int maximum);
    void AttachFileBrowseEditor(QTreeWidgetItem* item);

    OptionKind Kind(const QTreeWidgetItem* item) const;
    // The check item takes the state, its check children follow and its parent is recomputed.
    void SetCheckState(QTreeWidgetItem* item, bool checked);
    bool GetCheckState(const QTreeWidgetItem* item) const;
    bool GetPartialCheck(const QTreeWidgetItem* item) const;
    void SelectRadioItem(QTreeWidgetItem* item);
    // The 0-based position of the parent's chosen radio child; -1 without one.
    int GetSelectedRadio(const QTreeWidgetItem* parent) const;

    QString separator() const { return separator_; }
    QString GetValueText(const QTreeWidgetItem* item) const;
    void SetValueText(QTreeWidgetItem* item, const QString& value);

    // The open editor (null when none) and its browse button.
    QWidget* editor() const { return editor_; }
    QToolButton* browseButton() const { return browse_; }
    void CommitAndCloseEditor();

    // For tests: the file dialog's answer instead of the dialog.
    void setBrowseHook(std::function<QString(const QString&)> hook) { browseHook_ = std::move(hook); }

signals:
    // code 0: a check or radio item toggled; 0x300: a value changed through an editor.
    void NotifyOptionChanged(int code, QTreeWidgetItem* item);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTreeWidgetItem* Insert(const QString& caption, QTreeWidgetItem* parent, OptionKind kind);
    void Toggle(QTreeWidgetItem* item);
    void RecomputeParent(QTreeWidgetItem* parent);
    void OpenEditors(QTreeWidgetItem* item);
    void TakeEditorValue();
    void OnFocusChanged(QWidget* old, QWidget* now);

    QString separator_ = QStringLiteral(": ");
    QPointer<QWidget> editor_;
    QPointer<QToolButton> browse_;
    QPointer<QWidget> holder_;
    QTreeWidgetItem* edited_ = nullptr;
    std::function<QString(const QString&)> browseHook_;
};
