#include "mainframe/ui/status_bar.h"
#include "platform/command_ids.h"

#include <QContextMenuEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>

#include <map>

QString StatusPaneInitialText(unsigned id) {
    static const std::map<unsigned, const char*> texts = {
        {122, "NA"},
        {149, "Name"},
        {152, "Zoom"},
        {154, "Wh"},
        {156, "Select"},
        {158, "Resolution"},
        {159, "SerFrame"},
        {179, "Pipette"},
        {cmd::ID_PANE_UNIT, "Ruler"},
        {140, "Video"},
        {cmd::ID_PANE_EXPOSURE, "Exposure"},
        {173, "Frame Rate"},
        {147, "VideoSize"},
        {cmd::ID_PANE_MAGNIFICATION, "Resolution"},
        {cmd::ID_PANE_TEMPERATURE, "Temperature"},
        {141, "Name"},
        {144, "Image"},
        {142, "Count"},
        {169, "Count"},
        {151, "Quality"},
    };
    const auto it = texts.find(id);
    return it == texts.end() ? QString() : QString::fromLatin1(it->second);
}

CMFCStatusBarMoreClick::CMFCStatusBarMoreClick(QWidget* parent) : QStatusBar(parent) {
    setSizeGripEnabled(true);
}

void CMFCStatusBarMoreClick::SetPanes(const std::vector<StatusPaneSpec>& specs,
                                      const std::vector<int>& widths) {
    for (Pane& p : panes_) {
        removeWidget(p.frame);
        p.frame->deleteLater();
    }
    panes_.clear();
    const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize);
    for (std::size_t i = 0; i < specs.size(); ++i) {
        const StatusPaneSpec& spec = specs[i];
        auto* frame = new QFrame(this); // owned by the bar through Qt's parent
        frame->setObjectName(QString::number(spec.id));
        frame->setFrameShape(QFrame::StyledPanel);
        frame->setFrameShadow(QFrame::Raised); // the pop-out border
        auto* layout = new QHBoxLayout(frame);
        layout->setContentsMargins(4, 0, 4, 0);
        layout->setSpacing(4);
        auto* icon = new QLabel(frame);
        icon->setFixedSize(iconSize, iconSize);
        icon->hide();
        auto* text = new QLabel(spec.clearText ? QString() : StatusPaneInitialText(spec.id), frame);
        text->setTextFormat(Qt::PlainText);
        layout->addWidget(icon);
        layout->addWidget(text, 1);
        const int width = i < widths.size() ? widths[i] : spec.base;
        if (spec.stretch) {
            frame->setMinimumWidth(std::min(width, 200));
            addWidget(frame, 1);
        } else {
            frame->setFixedWidth(width);
            addPermanentWidget(frame, 0);
        }
        frame->installEventFilter(this);
        text->installEventFilter(this);
        icon->installEventFilter(this);
        panes_.push_back({spec.id, frame, icon, text, false});
    }
}

int CMFCStatusBarMoreClick::PaneIndex(unsigned id) const {
    for (std::size_t i = 0; i < panes_.size(); ++i)
        if (panes_[i].id == id)
            return static_cast<int>(i);
    return -1;
}

unsigned CMFCStatusBarMoreClick::PaneId(int index) const {
    return index >= 0 && index < PaneCount() ? panes_[index].id : 0;
}

QString CMFCStatusBarMoreClick::PaneText(int index) const {
    return index >= 0 && index < PaneCount() ? panes_[index].text->text() : QString();
}

int CMFCStatusBarMoreClick::PaneWidth(int index) const {
    return index >= 0 && index < PaneCount() ? panes_[index].frame->minimumWidth() : 0;
}

void CMFCStatusBarMoreClick::SetPaneText(int index, const QString& text) {
    if (index >= 0 && index < PaneCount())
        panes_[index].text->setText(text);
}

void CMFCStatusBarMoreClick::SetPaneIcon32(int index, const QIcon& icon) {
    if (index < 0 || index >= PaneCount())
        return;
    Pane& p = panes_[index];
    p.hasIcon = !icon.isNull();
    if (p.hasIcon) {
        p.icon->setPixmap(icon.pixmap(p.icon->size()));
        p.icon->show();
    } else {
        p.icon->clear();
        p.icon->hide();
    }
    p.frame->update();
}

bool CMFCStatusBarMoreClick::PaneHasIcon(int index) const {
    return index >= 0 && index < PaneCount() && panes_[index].hasIcon;
}

bool CMFCStatusBarMoreClick::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick || event->type() == QEvent::ContextMenu) {
        for (const Pane& p : panes_) {
            if (watched != p.frame && watched != p.text && watched != p.icon)
                continue;
            if (event->type() == QEvent::MouseButtonDblClick)
                emit paneDoubleClicked(p.id);
            else
                emit paneContextMenu(p.id, static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
    }
    return QStatusBar::eventFilter(watched, event);
}
