#include "camera/ui/side_bar_group.h"

#include <algorithm>

#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

SideBarGroupBox::SideBarGroupBox(int groupId, const QString& caption, QWidget* parent)
    : QWidget(parent), groupId_(groupId), captionText_(caption), caption_(new QToolButton(this)),
      layout_(new QVBoxLayout(this)) {
    setObjectName(groupId < 0 ? QStringLiteral("cameralist") : QStringLiteral("group%1").arg(groupId));
    caption_->setObjectName(QStringLiteral("caption"));
    caption_->setText(caption);
    caption_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    caption_->setArrowType(Qt::DownArrow);
    caption_->setAutoRaise(true);
    // A long caption must not widen the whole pane past its edge: it gives way and is elided, and
    // screen readers and the tooltip keep it whole.
    caption_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    caption_->setAccessibleName(caption);
    caption_->setToolTip(caption);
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

void SideBarGroupBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FitCaption();
}

void SideBarGroupBox::FitCaption() {
    // What the button needs beside its text: the arrow, the gap and its margins.
    const int besideText = caption_->iconSize().width() + 16;
    const int room = std::max(0, width() - besideText);
    caption_->setText(caption_->fontMetrics().elidedText(captionText_, Qt::ElideRight, room));
}
