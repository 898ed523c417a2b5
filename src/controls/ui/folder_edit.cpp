/*
 * Keeps a child button at the edit's right end on every resize, and writes the folder picked
 * through it into the text before announcing it.
 */
#include "controls/ui/folder_edit.h"

#include <QFileDialog>
#include <QStyle>
#include <QToolButton>

QSize ScaledBrowseIconSize(qreal dpiX, qreal dpiY) {
    // Each axis scales on its own: 144 dots per inch gives 24 pixels, 96 gives 16.
    return QSize(qRound(16 * dpiX / 96), qRound(16 * dpiY / 96));
}

CFolderEdit::CFolderEdit(QWidget* parent) : QLineEdit(parent), browse_(new QToolButton(this)) {
    browse_->setIcon(
        QIcon::fromTheme(QStringLiteral("folder-open"), style()->standardIcon(QStyle::SP_DirOpenIcon)));
    browse_->setIconSize(ScaledBrowseIconSize(logicalDpiX(), logicalDpiY()));
    browse_->setAutoRaise(true);
    browse_->setCursor(Qt::ArrowCursor);
    browse_->setFocusPolicy(Qt::NoFocus);
    connect(browse_, &QToolButton::clicked, this, &CFolderEdit::Browse);
}

void CFolderEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    const int side = height() - 2;
    // An edit 200 by 24 gets a 22-pixel square at x 177, one pixel clear of the edges.
    browse_->setGeometry(width() - side - 1, 1, side, side);
    setTextMargins(0, 0, side, 0); // the text never runs under the button
}

void CFolderEdit::Browse() {
    const QString chosen =
        browseHook_ ? browseHook_(text()) : QFileDialog::getExistingDirectory(this, QString(), text());
    if (chosen.isEmpty())
        return;
    setText(chosen);
    emit folderChosen(chosen);
}
