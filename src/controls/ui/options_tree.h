#pragma once
// CTreeOptionsCtrl: a list of options as tree items: groups, check items (a parent check item shows
// whether all, some or none of its check children are on), radio items (one chosen per parent), and
// value items whose value stands in the label behind a separator and is edited in place by an
// editor made when the item is selected. The editor's value goes back into the label when it loses
// the focus or another item is chosen; every change the user makes is reported.

#include <QTreeWidget>

#include <QColor>
#include <QDate>
#include <QFont>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

class QHBoxLayout;
class QLineEdit;
class QToolButton;

enum class OptionKind {
    Plain,
    Group,
    Check,
    Radio,
    List,
    Text,
    NumberSpin,
    FileBrowse,
    FolderBrowse,
    MultiLineText,
    Date,
    Address,
    Colour,
    Font
};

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
    void AttachFolderBrowseEditor(QTreeWidgetItem* item);
    // The label shows the first line followed by "..."; the whole text is edited in a popup.
    void AttachMultiLineEditor(QTreeWidgetItem* item, const QString& text);
    void AttachDateEditor(QTreeWidgetItem* item, const QDate& date);
    // An IPv4 address, the top byte first in the dotted text.
    void AttachAddressEditor(QTreeWidgetItem* item, quint32 address);
    // A lone "..." button opens the colour or font dialog; the choice goes straight into the item.
    void AttachColourEditor(QTreeWidgetItem* item, const QColor& colour);
    void AttachFontEditor(QTreeWidgetItem* item, const QFont& font);

    QString GetMultiLineText(const QTreeWidgetItem* item) const;
    QDate GetItemDate(const QTreeWidgetItem* item) const;
    quint32 GetItemAddress(const QTreeWidgetItem* item) const;
    QColor GetItemColour(const QTreeWidgetItem* item) const;
    QFont GetItemFont(const QTreeWidgetItem* item) const;
    void SetItemColour(QTreeWidgetItem* item, const QColor& colour);
    void SetItemFont(QTreeWidgetItem* item, const QFont& font);
    // Label texts: a multi-line value's first line and "..."; a date in the locale's short form;
    // an address as four dotted numbers.
    static QString MultiLineDisplayText(const QString& value);
    static QString DateDisplayText(const QDate& date);
    static QString AddressDisplayText(quint32 address);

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

    // The multi-line item's popup while it is open.
    QWidget* popup() const { return popup_; }

    // For tests: the dialogs' answers instead of the dialogs (file and folder dialogs share one).
    void setBrowseHook(std::function<QString(const QString&)> hook) { browseHook_ = std::move(hook); }
    void setColourHook(std::function<QColor(const QColor&)> hook) { colourHook_ = std::move(hook); }
    void setFontHook(std::function<std::optional<QFont>(const QFont&)> hook) { fontHook_ = std::move(hook); }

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
    // Editors (options_tree_editors.cpp).
    void OpenEditors(QTreeWidgetItem* item);
    QWidget* MakeEditor(QTreeWidgetItem* item, OptionKind kind);
    void AddBrowseButton(QHBoxLayout* row, OptionKind kind);
    void Browse(OptionKind kind);
    void OpenPopup(QTreeWidgetItem* item);
    void TakeEditorValue();
    void OnFocusChanged(QWidget* old, QWidget* now);

    QString separator_ = QStringLiteral(": ");
    QPointer<QWidget> editor_;
    QPointer<QToolButton> browse_;
    QPointer<QWidget> holder_;
    QPointer<QWidget> popup_;
    QTreeWidgetItem* edited_ = nullptr;
    std::function<QString(const QString&)> browseHook_;
    std::function<QColor(const QColor&)> colourHook_;
    std::function<std::optional<QFont>(const QFont&)> fontHook_;
};
