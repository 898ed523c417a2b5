#pragma once
// CFolderEdit: a path edit with a browse button inside its right end; the button's folder icon is
// 16 by 16 at 96 dots per inch, scaled to the screen's resolution, and opens the folder dialog.

#include <QLineEdit>

#include <functional>

class QToolButton;

// The browse icon's size at the given horizontal and vertical resolution (dots per inch).
QSize ScaledBrowseIconSize(qreal dpiX, qreal dpiY);

class CFolderEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CFolderEdit(QWidget* parent = nullptr);

    QToolButton* browseButton() const { return browse_; }
    // For tests: the dialog's answer instead of the dialog (empty: cancelled).
    void setBrowseHook(std::function<QString(const QString&)> hook) { browseHook_ = std::move(hook); }

signals:
    void folderChosen(const QString& folder);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Browse();

    QToolButton* browse_;
    std::function<QString(const QString&)> browseHook_;
};
