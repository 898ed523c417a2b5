#pragma once
// One collapsible group of the camera side bar: a caption button that collapses and expands it, and
// the dialog (or the camera list) it hosts below.

#include <QWidget>

class QToolButton;
class QVBoxLayout;

class SideBarGroupBox : public QWidget {
    Q_OBJECT
public:
    // groupId: the SidebarGroup, or -1 for the camera list.
    SideBarGroupBox(int groupId, const QString& caption, QWidget* parent = nullptr);

    int groupId() const { return groupId_; }
    // Puts the content below the caption; the group does not own it beyond its parent chain.
    void SetContent(QWidget* content);
    QWidget* content() const { return content_; }
    // Takes the content out again, unparented and hidden.
    QWidget* TakeContent();

    bool collapsed() const { return collapsed_; }
    void SetCollapsed(bool collapsed);

signals:
    // The user collapsed or expanded the group.
    void toggledByUser(bool collapsed);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Shows the caption whole, or elided where the pane is narrower than it.
    void FitCaption();

    int groupId_;
    QString captionText_;
    bool collapsed_ = false;
    QToolButton* caption_;
    QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
};
