#pragma once
// CPreferencesSheet: the one modal settings dialog. The pages' captions stand in a list on the left,
// the chosen page on the right; OK, Cancel and Apply below. The pages are those the modules
// registered with the module host, in the mode's order; each is made when it is first shown, and
// only pages that were made are applied. Leaving a page asks it to take its edits; OK and Apply ask
// every made page to apply, and a page that refuses is shown and keeps the sheet open.

#include "platform/module_host.h"

#include <QDialog>

#include <vector>

class QListWidget;
class QPushButton;
class QStackedWidget;

class CPreferencesSheet : public QDialog {
    Q_OBJECT
public:
    CPreferencesSheet(QWidget* parent, std::vector<OptionPageRegistration> pages, bool astronomy,
                      const QString& startCaptionKey);

    int pageCount() const { return int(pages_.size()); }
    int activeIndex() const;
    // The page at the position, made when it was not yet.
    QWidget* page(int index);
    // The page only when it was made already.
    QWidget* madePage(int index) const;
    QString captionKey(int index) const;
    QListWidget* captionList() const { return list_; }
    QPushButton* applyButton() const { return apply_; }

    // Shows the page at the position, after the page left took its edits; false when it refused.
    bool SetActivePage(int index);
    // Apply: every made page applies; false (the refusing page shown) when one refused.
    bool ApplyAll();

    void accept() override;

signals:
    // Every made page applied (Apply or OK).
    void applied();

private:
    void FitListHeight();
    void UpdateApplyButton();

    std::vector<OptionPageRegistration> pages_;
    std::vector<QWidget*> made_;
    QListWidget* list_;
    QStackedWidget* stack_;
    QPushButton* apply_;
};
