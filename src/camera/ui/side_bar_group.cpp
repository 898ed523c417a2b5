#include "camera/ui/side_bar_group.h"

#include <QToolButton>
#include <QVBoxLayout>

SideBarGroupBox::SideBarGroupBox(int groupId, const QString& caption, QWidget* parent)
    : QWidget(parent), groupId_(groupId), caption_(new QToolButton(this)), layout_(new QVBoxLayout(this)) {
    setObjectName(groupId < 0 ? QStringLiteral("cameralist") : QStringLiteral("group%1").arg(groupId));
    caption_->setObjectName(QStringLiteral("caption"));
    caption_->setText(caption);
    caption_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    caption_->setArrowType(Qt::DownArrow);
    caption_->setAutoRaise(true);
    caption_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout_->setContentsMargins(0, 0, 0, 2);
    layout_->setSpacing(0);
    layout_->addWidget(caption_);
    connect(caption_, &QToolButton::clicked, this, [this] {
        SetCollapsed(!collapsed_);
        emit toggledByUser(collapsed_);
    });
}

void SideBarGroupBox::SetContent(QWidget* content) {
    content_ = content;
    layout_->addWidget(content);
    content->setVisible(!collapsed_);
}

QWidget* SideBarGroupBox::TakeContent() {
    QWidget* content = content_;
    if (content) {
        layout_->removeWidget(content);
        content->hide();
        content->setParent(nullptr);
    }
    content_ = nullptr;
    return content;
}

void SideBarGroupBox::SetCollapsed(bool collapsed) {
    collapsed_ = collapsed;
    caption_->setArrowType(collapsed ? Qt::RightArrow : Qt::DownArrow);
    if (content_)
        content_->setVisible(!collapsed);
}
