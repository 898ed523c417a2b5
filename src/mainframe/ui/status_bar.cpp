/*
 * Keeps a vector of panes, each a frame holding an icon label and a text label, with a progress
 * bar swapped in for the text on demand. SetPanes builds the row and must come first; the other
 * calls address panes by position, which PaneIndex finds from an id. Positions are range-checked
 * throughout, so a -1 from PaneIndex can be passed straight on: setters then do nothing and
 * getters return an empty value, 0, false or -1. Mouse events on a pane's parts come back through
 * one event filter, which turns them into signals carrying the pane's id.
 */
#include "mainframe/ui/status_bar.h"
#include "platform/command_ids.h"
#include "platform/status_pane_ids.h"

#include <QContextMenuEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QStyle>

#include <algorithm>
#include <map>

QString StatusPaneInitialText(unsigned id) {
    // Built once, on the first call. Ids from both headers share this map, so they must differ: of
    // two equal keys, only the first entry would be kept.
    static const std::map<unsigned, const char*> texts = {
        {status_pane::Idle, "NA"},
        {status_pane::Name, "Name"},
        {status_pane::Zoom, "Zoom"},
        {status_pane::Size, "Wh"},
        {status_pane::Selection, "Select"},
        {status_pane::BitsAndResolution, "Resolution"},
        {status_pane::SerFrame, "SerFrame"},
        {status_pane::Pipette, "Pipette"},
        {cmd::ID_PANE_UNIT, "Ruler"},
        {status_pane::Video, "Video"},
        {cmd::ID_PANE_EXPOSURE, "Exposure"},
        {status_pane::FrameRate, "Frame Rate"},
        {status_pane::LiveSize, "VideoSize"},
        {cmd::ID_PANE_MAGNIFICATION, "Resolution"},
        {cmd::ID_PANE_TEMPERATURE, "Temperature"},
        {status_pane::BrowseCount, "Name"},
        {status_pane::BrowseSelection, "Image"},
        {status_pane::BrowseImage, "Count"},
        {status_pane::StripCount, "Count"},
        {status_pane::StitchQuality, "Quality"},
    };
    // An id without an entry gives an empty string, so its pane starts blank.
    const auto it = texts.find(id);
    return it == texts.end() ? QString() : QString::fromLatin1(it->second);
}

CMFCStatusBarMoreClick::CMFCStatusBarMoreClick(QWidget* parent) : QStatusBar(parent) {
    setSizeGripEnabled(true);
}

// Positions from before this call are void afterwards, and icons, tips and progress bars go with
// the old panes.
void CMFCStatusBarMoreClick::SetPanes(const std::vector<StatusPaneSpec>& specs,
                                      const std::vector<int>& widths) {
    for (Pane& p : panes_) {
        removeWidget(p.frame);
        // Deferred deletion lets this be called while an event of an old pane is still being
        // handled.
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
        // Widths match specs by position, and a short list falls back to the base width: with
        // three specs and widths {80, 60}, the third pane gets its spec.base.
        const int width = i < widths.size() ? widths[i] : spec.base;
        // A stretching pane may shrink to at most 200 pixels, so a width of 350 gives a minimum of
        // 200 and one of 120 stays 120. The others are permanent widgets, which Qt places to the
        // right of the stretching ones whatever their order in specs.
        if (spec.stretch) {
            frame->setMinimumWidth(std::min(width, 200));
            addWidget(frame, 1);
        } else {
            frame->setFixedWidth(width);
            addPermanentWidget(frame, 0);
        }
        // The labels cover most of the frame and get the mouse events first, so they are watched
        // as well as the frame.
        frame->installEventFilter(this);
        text->installEventFilter(this);
        icon->installEventFilter(this);
        panes_.push_back({spec.id, frame, icon, text, nullptr, false});
    }
}

// With duplicate ids the first pane wins.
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

// For a fixed pane this is its real width, including room added for an icon; for a stretching pane
// it is only the lower limit.
int CMFCStatusBarMoreClick::PaneWidth(int index) const {
    return index >= 0 && index < PaneCount() ? panes_[index].frame->minimumWidth() : 0;
}

void CMFCStatusBarMoreClick::SetPaneText(int index, const QString& text) {
    if (index < 0 || index >= PaneCount())
        return;
    // The label is updated even while a progress bar hides it, so the current text is there when
    // the bar goes.
    panes_[index].text->setText(text);
    if (QProgressBar* bar = panes_[index].progress)
        bar->setFormat(text);
}

void CMFCStatusBarMoreClick::SetPaneIcon32(int index, const QIcon& icon) {
    if (index < 0 || index >= PaneCount())
        return;
    Pane& p = panes_[index];
    // Remembered so that only a change between icon and no icon alters the width. With a 16-pixel
    // icon and spacing 4, a pane of 100 grows to 120, stays at 120 when the icon is replaced, and
    // returns to 100 when it is removed.
    const bool had = p.hasIcon;
    p.hasIcon = !icon.isNull();
    if (p.hasIcon) {
        p.icon->setPixmap(icon.pixmap(p.icon->size()));
        p.icon->show();
    } else {
        p.icon->clear();
        p.icon->hide();
    }
    // The icon takes room of its own beside the text: a pane of fixed width grows by it, so that
    // the text its width was measured on still fits.
    if (had != p.hasIcon && p.frame->minimumWidth() == p.frame->maximumWidth()) {
        const int room = p.icon->width() + p.frame->layout()->spacing();
        p.frame->setFixedWidth(p.frame->minimumWidth() + (p.hasIcon ? room : -room));
    }
    p.frame->update();
}

bool CMFCStatusBarMoreClick::PaneHasIcon(int index) const {
    return index >= 0 && index < PaneCount() && panes_[index].hasIcon;
}

void CMFCStatusBarMoreClick::SetPaneTipText(int index, const QString& text) {
    if (index < 0 || index >= PaneCount())
        return;
    Pane& p = panes_[index];
    p.frame->setToolTip(text);
    p.text->setToolTip(text);
    if (p.progress)
        p.progress->setToolTip(text);
}

QString CMFCStatusBarMoreClick::PaneTipText(int index) const {
    return index >= 0 && index < PaneCount() ? panes_[index].frame->toolTip() : QString();
}

void CMFCStatusBarMoreClick::EnablePaneProgressBar(int index, int total) {
    if (index < 0 || index >= PaneCount())
        return;
    if (total < 0) {
        RemovePaneProgressBar(index);
        return;
    }
    Pane& p = panes_[index];
    if (!p.progress) {
        // The bar takes the text's place and shows the text over itself.
        p.progress = new QProgressBar(p.frame);
        p.progress->setTextVisible(true);
        p.progress->setAlignment(Qt::AlignCenter);
        p.progress->setFormat(p.text->text());
        p.progress->setToolTip(p.frame->toolTip());
        p.progress->setMaximumHeight(p.text->sizeHint().height() + 2);
        p.progress->installEventFilter(this);
        // The bar takes over the label's layout position. The label remains a child of the frame,
        // so it must be hidden here and can be put back later.
        p.frame->layout()->replaceWidget(p.text, p.progress);
        p.text->hide();
    }
    // Also runs for an existing bar, which restarts at 0 with the new range. A total of 0 makes Qt
    // show a busy indicator without a percentage.
    p.progress->setRange(0, total);
    p.progress->setValue(0);
}

void CMFCStatusBarMoreClick::RemovePaneProgressBar(int index) {
    if (index < 0 || index >= PaneCount() || !panes_[index].progress)
        return;
    Pane& p = panes_[index];
    // The label returns to the layout before the bar is deleted, and the pointer is cleared
    // because null is how the other methods know that there is no bar.
    p.frame->layout()->replaceWidget(p.progress, p.text);
    p.text->show();
    delete p.progress;
    p.progress = nullptr;
}

void CMFCStatusBarMoreClick::SetPaneProgress(int index, int value) {
    // QProgressBar ignores values outside its range, so they are clamped first: with a total of
    // 100, 130 shows as 100 and -5 as 0.
    if (index >= 0 && index < PaneCount() && panes_[index].progress)
        panes_[index].progress->setValue(std::clamp(value, 0, panes_[index].progress->maximum()));
}

bool CMFCStatusBarMoreClick::PaneHasProgressBar(int index) const {
    return index >= 0 && index < PaneCount() && panes_[index].progress;
}

int CMFCStatusBarMoreClick::PaneProgressTotal(int index) const {
    // -1 keeps a missing bar distinct from a busy one, whose total is 0.
    return PaneHasProgressBar(index) ? panes_[index].progress->maximum() : -1;
}

int CMFCStatusBarMoreClick::PaneProgress(int index) const {
    return PaneHasProgressBar(index) ? panes_[index].progress->value() : -1;
}

void CMFCStatusBarMoreClick::ShowPaneProgress(int index, int value) {
    if (index < 0 || index >= PaneCount())
        return;
    // A busy bar is removed and the value dropped. A pane without a bar reports -1 and goes on: a
    // first call with 30 makes a bar of range 100 and sets it to 30, and a later 55 only moves it.
    // Reaching 100 does not remove the bar.
    if (PaneProgressTotal(index) == 0) {
        RemovePaneProgressBar(index);
        return;
    }
    if (!PaneHasProgressBar(index))
        EnablePaneProgressBar(index, 100);
    SetPaneProgress(index, value);
}

bool CMFCStatusBarMoreClick::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick || event->type() == QEvent::ContextMenu) {
        for (const Pane& p : panes_) {
            if (watched != p.frame && watched != p.text && watched != p.icon && watched != p.progress)
                continue;
            if (event->type() == QEvent::MouseButtonDblClick)
                emit paneDoubleClicked(p.id);
            else
                emit paneContextMenu(p.id, static_cast<QContextMenuEvent*>(event)->globalPos());
            // Consuming the event stops it from travelling from a label up to the frame, which
            // would report it twice. Returning right after the signal also means that panes_ is
            // not touched again if a slot has rebuilt it.
            return true;
        }
    }
    return QStatusBar::eventFilter(watched, event);
}
