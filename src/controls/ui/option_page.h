#pragma once
// COptionPage: a page of the preferences sheet. The sheet shows the page when it is first chosen,
// asks it to take its edits when the user leaves it (OnKillActive) and to validate and store them
// on OK or Apply (OnApply). A page edits staged values only: Cancel leaves the profile and the
// running values as they were. A page that is a plain widget is shown and never asked.

#include <QMessageBox>
#include <QWidget>

#include <functional>

class COptionPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Leaving the page: false keeps it (the reason was shown and the focus is on the control).
    virtual bool OnKillActive() { return true; }
    // OK or Apply: validates, stores and tells whom it concerns; false keeps the sheet open here.
    virtual bool OnApply() { return true; }

    bool modified() const { return modified_; }
    // The page has edits to apply (the sheet's Apply button follows).
    void SetModified(bool modified = true);
    // Every edit the user makes in the page's combo boxes, check boxes, spin boxes, line edits and
    // colour buttons marks the page modified: for pages whose controls all feed the next Apply.
    void MarkModifiedOnEdits();

    // A message box of the page; tests take the text instead (see SetMessageHookForTesting).
    void ShowMessage(const QString& text, QMessageBox::Icon icon = QMessageBox::Information);
    // Yes/No question; true for Yes.
    bool AskYesNo(const QString& text);

    // For tests: messages and questions go here instead of boxes (null: boxes again). The hook's
    // answer is the question's (true: Yes); for messages it is ignored.
    using MessageHook = std::function<bool(const QString& text, QMessageBox::Icon icon)>;
    static void SetMessageHookForTesting(MessageHook hook);

signals:
    void modifiedChanged(bool modified);

private:
    bool modified_ = false;
};

// The same message box for the dialogs that the preferences' pages share their checks with (the
// time-lapse dialog, the sequence options); tests take the text through COptionPage's hook.
void ShowPreferenceMessage(QWidget* parent, const QString& text,
                           QMessageBox::Icon icon = QMessageBox::Information);
