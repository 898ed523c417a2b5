/*
 * Feeds events straight into ScopeInputFilter::eventFilter, where true means the event is
 * swallowed and false that it goes on to its target. While a tool draws, input outside the drawing
 * window and the zoom box is held back; the filter learns the drawing window through a callback,
 * which Fixture answers from its current member. Separate tests cover astronomy mode, closing a
 * child from the tab strip and leaving full screen with Esc. SystemErrorText, which turns error
 * codes into messages, is tested here as well.
 */
#include "mainframe/ui/input_filter.h"
#include "mainframe/ui/system_error.h"
#include "platform/command_ids.h"
#include "sdk/lngx/lngx.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTabBar>
#include <QToolBar>

#include <cerrno>

#include <gtest/gtest.h>

namespace {

// The point serves as both local and global position, which is enough because the widgets are
// never shown.
QMouseEvent Press(QPointF at = {2, 2}, Qt::MouseButton button = Qt::LeftButton) {
    return QMouseEvent(QEvent::MouseButtonPress, at, at, button, button, Qt::NoModifier);
}

// top is declared first and so destroyed last, after the filter that holds a pointer to zoom. It
// owns the other widgets as their ancestor, so none is deleted by hand. Setting current starts or
// ends drawing for a test.
struct Fixture {
    QWidget top;
    QWidget* drawingParent = new QWidget(&top);
    QWidget* drawingChild = new QWidget(drawingParent);
    QWidget* other = new QWidget(&top);
    QToolBar* toolbar = new QToolBar(&top);
    QComboBox* zoom = new QComboBox(toolbar);
    QWidget* current = nullptr;
    ScopeInputFilter filter{nullptr, zoom, [this] { return current; }, false};
    // A combo box has a line edit only while it is editable, and one test sends a press to that
    // line edit.
    Fixture() { zoom->setEditable(true); }
    bool Filtered(QWidget* target, QEvent* e) { return filter.eventFilter(target, e); }
};

TEST(InputFilter, NothingIsBlockedWhileNoToolDraws) {
    Fixture f;
    auto press = Press();
    EXPECT_FALSE(f.Filtered(f.other, &press));
}

TEST(InputFilter, WhileDrawingOnlyTheDrawingWindowAndTheZoomBoxGetInput) {
    Fixture f;
    f.current = f.drawingParent;
    auto press = Press();
    // The child passes because its parent is the drawing window. The zoom box's line edit passes
    // below in the same way.
    EXPECT_FALSE(f.Filtered(f.drawingChild, &press));
    EXPECT_TRUE(f.Filtered(f.other, &press));
    EXPECT_EQ(f.filter.beeps(), 1);
    EXPECT_FALSE(f.Filtered(f.zoom, &press));
    EXPECT_FALSE(f.Filtered(f.zoom->lineEdit(), &press));
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    EXPECT_TRUE(f.Filtered(f.other, &key));
    EXPECT_EQ(f.filter.beeps(), 1); // keys are swallowed silently
    QEvent paint(QEvent::Paint);
    EXPECT_FALSE(f.Filtered(f.other, &paint));
}

TEST(InputFilter, OverTheToolbarOnlyTheZoomBoxAreaPasses) {
    Fixture f;
    f.current = f.drawingParent;
    // The box covers x from 100 to 179 in toolbar coordinates, so (120, 10) hits it and (10, 10)
    // misses. Even on the box only the left button gets through.
    f.zoom->setGeometry(100, 0, 80, 20);
    auto onBox = Press({120, 10});
    auto offBox = Press({10, 10});
    auto rightOnBox = Press({120, 10}, Qt::RightButton);
    EXPECT_FALSE(f.Filtered(f.toolbar, &onBox));
    EXPECT_TRUE(f.Filtered(f.toolbar, &offBox));
    EXPECT_TRUE(f.Filtered(f.toolbar, &rightOnBox));
}

TEST(InputFilter, KeysForTheDrawingWindowBypassShortcuts) {
    Fixture f;
    f.current = f.drawingParent;
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Delete, Qt::NoModifier);
    // Events start out accepted, so the flag is cleared first to show that the filter sets it. An
    // accepted ShortcutOverride makes Qt deliver the key as a normal key press, so Delete reaches
    // the drawing window and triggers no shortcut.
    override.ignore();
    EXPECT_TRUE(f.Filtered(f.drawingParent, &override));
    EXPECT_TRUE(override.isAccepted());
}

TEST(InputFilter, AstronomyModeNeverBlocks) {
    QWidget drawing, other;
    // The callback does name a drawing window, so only the last argument, true, keeps the press on
    // other from being blocked.
    ScopeInputFilter filter(
        nullptr, nullptr, [&] { return &drawing; }, true);
    auto press = Press();
    EXPECT_FALSE(filter.eventFilter(&other, &press));
}

TEST(InputFilter, DoubleClickOnTheTabStripClosesTheActiveChild) {
    QMdiArea mdi;
    mdi.setViewMode(QMdiArea::TabbedView);
    QMdiSubWindow* a = mdi.addSubWindow(new QWidget);
    a->setAttribute(Qt::WA_DeleteOnClose);
    mdi.addSubWindow(new QWidget);
    mdi.show();
    mdi.setActiveSubWindow(a);
    auto* tabs = mdi.findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    ScopeInputFilter filter(
        &mdi, nullptr, [] { return nullptr; }, false);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    EXPECT_FALSE(filter.eventFilter(tabs, &dbl)); // processing continues
    QCoreApplication::sendPostedEvents();
    // Plain delivery of posted events skips deferred deletes when no event loop runs, so they are
    // asked for by type. Only then has the closed child left the list.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(mdi.subWindowList().size(), 1);
}

TEST(SystemError, TextsForCodes) {
    lngx_load_text_for_testing(QStringLiteral("ids_errgeneric = An error occurred\n"));
    EXPECT_EQ(SystemErrorText(0, true), u"An error occurred");
    EXPECT_FALSE(SystemErrorText(ENOENT, false).isEmpty());
    EXPECT_NE(SystemErrorText(ENOENT, false), SystemErrorText(EACCES, false));
    // An unknown code falls back to the general text plus the code in hexadecimal, padded to eight
    // digits: 123456 is 0x1e240.
    EXPECT_EQ(SystemErrorText(123456, false), u"An error occurred. 0x0001e240");
}

} // namespace

#include "platform/main_messages.h"
#include "platform/messages.h"

namespace {

// Stands in for the camera window and records the command id from each MSG_COMMAND. Other scope
// messages are consumed unrecorded, and remaining events go to QObject.
struct CommandCatcher : QObject {
    std::vector<std::intptr_t> commands;
    bool event(QEvent* e) override {
        if (e->type() == ScopeMessageEvent::EventType()) {
            auto* m = static_cast<ScopeMessageEvent*>(e);
            if (m->message() == msg::MSG_COMMAND)
                commands.push_back(m->wParam());
            return true;
        }
        return QObject::event(e);
    }
};

TEST(InputFilter, EscLeavesFullScreenThroughTheCameraWindow) {
    QWidget target;
    CommandCatcher camera;
    QObject* fullScreen = nullptr;
    ScopeInputFilter filter(
        nullptr, nullptr, [] { return nullptr; }, false);
    // The lambda reads fullScreen by reference, so assigning it later switches the target without
    // setting the filter up again.
    filter.setFullScreenTarget([&] { return fullScreen; });
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_FALSE(filter.eventFilter(&target, &esc)); // no full-screen camera window: normal processing
    fullScreen = &camera;
    EXPECT_TRUE(filter.eventFilter(&target, &esc));
    // No event loop is running, so a posted command reaches the camera object only through this
    // call.
    QCoreApplication::sendPostedEvents(&camera);
    EXPECT_EQ(camera.commands, std::vector<std::intptr_t>{cmd::ID_VIEW_FULL_SCREEN});
}

} // namespace
