// The options tree: check items with their children and parent, radio groups, value texts, and the
// in-place editors that commit when they lose the focus.

#include "controls/ui/options_tree.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The two children are turned on one after the other to tell "some" from "all". With A on and B
// off the parent already reads as checked, and GetPartialCheck is what marks it as incomplete.
// With both on the partial mark goes, and unchecking the parent then clears both children.
TEST(OptionsTree, CheckChildrenFollowAndTheParentShowsPartial) {
    CTreeOptionsCtrl tree;
    QTreeWidgetItem* parent = tree.InsertCheckItem(QStringLiteral("All"), nullptr, false);
    QTreeWidgetItem* a = tree.InsertCheckItem(QStringLiteral("A"), parent, false);
    QTreeWidgetItem* b = tree.InsertCheckItem(QStringLiteral("B"), parent, false);
    tree.SetCheckState(a, true);
    EXPECT_TRUE(tree.GetCheckState(parent));
    EXPECT_TRUE(tree.GetPartialCheck(parent));
    tree.SetCheckState(b, true);
    EXPECT_FALSE(tree.GetPartialCheck(parent));
    tree.SetCheckState(parent, false);
    EXPECT_FALSE(tree.GetCheckState(a));
    EXPECT_FALSE(tree.GetCheckState(b));
    EXPECT_FALSE(tree.GetPartialCheck(parent));

    // The counter is connected after the calls above, so it sees the key press alone. A is off at
    // this point and Space turns it on, which also changes the parent to partial. The count must
    // still be 1: a second notification with code 0 for the parent would fail the test.
    int toggles = 0;
    QObject::connect(&tree, &CTreeOptionsCtrl::NotifyOptionChanged,
                     [&](int code, QTreeWidgetItem*) { toggles += code == 0; });
    tree.show();
    tree.setCurrentItem(a);
    QTest::keyClick(&tree, Qt::Key_Space);
    EXPECT_TRUE(tree.GetCheckState(a));
    EXPECT_TRUE(tree.GetPartialCheck(parent));
    EXPECT_EQ(toggles, 1);
}

// GetSelectedRadio gives a zero-based position within the group, so "One" is 0 and "Two" is 1.
// Selecting the second item has to clear the first one's check state as well, or the group would
// hold two checked radios.
TEST(OptionsTree, OneRadioPerParent) {
    CTreeOptionsCtrl tree;
    QTreeWidgetItem* group = tree.InsertGroupItem(QStringLiteral("Style"));
    QTreeWidgetItem* first = tree.InsertRadioItem(QStringLiteral("One"), group, true);
    QTreeWidgetItem* second = tree.InsertRadioItem(QStringLiteral("Two"), group, false);
    tree.InsertRadioItem(QStringLiteral("Three"), group, false);
    EXPECT_EQ(tree.GetSelectedRadio(group), 0);
    tree.SelectRadioItem(second);
    EXPECT_EQ(tree.GetSelectedRadio(group), 1);
    EXPECT_EQ(first->checkState(0), Qt::Unchecked);
}

// A radio item shows the style's round radio indicator, drawn as the style draws a radio button, not
// the square box of a check item.
TEST(OptionsTree, RadioItemsShowRadioIndicators) {
    CTreeOptionsCtrl tree;
    tree.resize(200, 120);
    // The check item and the radio item are both inserted checked, so the last comparison sees a
    // difference in the kind of indicator and not in its state.
    QTreeWidgetItem* check = tree.InsertCheckItem(QStringLiteral("Check"), nullptr, true);
    QTreeWidgetItem* group = tree.InsertGroupItem(QStringLiteral("Group"));
    QTreeWidgetItem* radio = tree.InsertRadioItem(QStringLiteral("Radio"), group, true);
    tree.show();
    QApplication::processEvents();
    const QImage shot = tree.viewport()->grab().toImage();
    // Asks the style where it puts the indicator in a row. The option has to announce a check
    // indicator in its features, because the style lays out space for one only then.
    const auto indicatorOf = [&](QTreeWidgetItem* item) {
        QStyleOptionViewItem option;
        option.initFrom(tree.viewport());
        option.rect = tree.visualItemRect(item);
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        option.text = item->text(0);
        return tree.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &tree);
    };
    const QRect box = indicatorOf(radio);
    // An empty rectangle would leave no pixels to compare, so the test stops here.
    ASSERT_FALSE(box.isEmpty());
    // The radio indicator as the style draws it on the row's own background.
    QImage expected(box.size(), QImage::Format_ARGB32_Premultiplied);
    // The smooth edge of the round indicator blends with what lies under it, so the expected image
    // needs the row's background colour before anything is drawn on it.
    expected.fill(tree.viewport()->palette().color(QPalette::Base));
    {
        // The inner scope ends the painter before the image is compared.
        QPainter painter(&expected);
        QStyleOptionButton button;
        button.rect = QRect(QPoint(0, 0), box.size());
        button.palette = tree.viewport()->palette();
        // State_On matches the radio item, which was inserted as selected.
        button.state = QStyle::State_Enabled | QStyle::State_On;
        tree.style()->drawPrimitive(QStyle::PE_IndicatorRadioButton, &button, &painter, &tree);
    }
    // QImage counts images of different formats as unequal, so the grabbed part is brought to the
    // format of the expected image first.
    const QImage drawn = shot.copy(box).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(drawn, expected) << "the radio row shows a radio indicator";
    const QImage checkBox =
        shot.copy(indicatorOf(check)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_NE(checkBox, drawn) << "a check row keeps its box";
}

// The second value contains the separator itself. Reading "Folder: /tmp: x" must give "/tmp: x",
// whereas a split at the last separator would give just "x". Setting a value replaces the old one
// and leaves the label "Folder" alone.
TEST(OptionsTree, ValueTextSitsBehindTheSeparator) {
    CTreeOptionsCtrl tree;
    QTreeWidgetItem* item = tree.InsertValueItem(QStringLiteral("Folder"));
    EXPECT_EQ(tree.GetValueText(item), QString());
    tree.SetValueText(item, QStringLiteral("/data"));
    EXPECT_EQ(item->text(0), u"Folder: /data");
    tree.SetValueText(item, QStringLiteral("/tmp: x"));
    EXPECT_EQ(item->text(0), u"Folder: /tmp: x");
    EXPECT_EQ(tree.GetValueText(item), u"/tmp: x");
}

TEST(OptionsTree, EditorCommitsOnFocusLossAndTabReachesTheBrowseButton) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* tree = new CTreeOptionsCtrl;
    auto* other = new QPushButton(QStringLiteral("elsewhere"));
    layout->addWidget(tree);
    layout->addWidget(other);
    QTreeWidgetItem* file = tree->InsertValueItem(QStringLiteral("Program"));
    tree->SetValueText(file, QStringLiteral("a.exe"));
    tree->AttachFileBrowseEditor(file);
    QTreeWidgetItem* plain = tree->InsertValueItem(QStringLiteral("Plain"));
    window.show();
    window.activateWindow();
    // Focus changes reach widgets only in an active window, and the rest of the test depends on
    // them.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Connected after the values are set and the editor attached, so the list holds what the
    // editing below sends.
    std::vector<int> codes;
    QObject::connect(tree, &CTreeOptionsCtrl::NotifyOptionChanged,
                     [&](int code, QTreeWidgetItem*) { codes.push_back(code); });

    // Making the item current is what opens its editor, filled with the value set above.
    tree->setCurrentItem(file);
    auto* edit = qobject_cast<QLineEdit*>(tree->editor());
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(tree->browseButton(), nullptr);
    EXPECT_EQ(edit->text(), u"a.exe");
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), tree->browseButton());
    // The hook answers the browse button with a fixed path, so no one has to operate a dialog. The
    // path goes into the open line edit first and reaches the item's label when the editor closes.
    tree->setBrowseHook([](const QString&) { return QStringLiteral("/opt/b.exe"); });
    tree->browseButton()->click();
    EXPECT_EQ(edit->text(), u"/opt/b.exe");
    EXPECT_NE(tree->editor(), nullptr); // still open: the focus stayed with the editor

    other->setFocus(); // the focus leaves: the value goes into the label
    // Pending events run before the checks, so work that was put off to the event loop is done by
    // then.
    QCoreApplication::processEvents();
    EXPECT_EQ(tree->GetValueText(file), u"/opt/b.exe");
    EXPECT_EQ(tree->editor(), nullptr);
    // Browsing and then leaving the editor make one notification together. The braces build a list
    // with the single element 0x300, not a vector of that length.
    EXPECT_EQ(codes, std::vector<int>{0x300});

    tree->setCurrentItem(plain); // a plain item opens no editor
    EXPECT_EQ(tree->editor(), nullptr);
}

// A window with the tree and a button to take the focus away from its editor.
struct TreeWindow {
    // The window owns the tree and the button: adding them to its layout makes them its children,
    // so the raw pointers below are valid for as long as this struct lives and must not be
    // deleted.
    QWidget window;
    CTreeOptionsCtrl* tree = new CTreeOptionsCtrl;
    QPushButton* other = new QPushButton(QStringLiteral("elsewhere"));
    std::vector<int> codes;

    // The connection is made before a test adds its items. A test that compares the whole of codes
    // therefore also checks that inserting items and attaching editors sends nothing.
    TreeWindow() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(tree);
        layout->addWidget(other);
        QObject::connect(tree, &CTreeOptionsCtrl::NotifyOptionChanged,
                         [this](int code, QTreeWidgetItem*) { codes.push_back(code); });
    }
    // Callers assert the result, since without an active window no editor would see the focus
    // leave.
    bool Show() {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
    // Ends editing the way a user does, by moving the focus to the other button. An editor in a
    // popup has its own window, so the main window must be active again before setFocus can take
    // effect.
    void LeaveEditor() {
        window.activateWindow(); // back from a popup of its own
        (void)QTest::qWaitForWindowActive(&window);
        other->setFocus();
        QCoreApplication::processEvents();
    }
};

TEST(OptionsTree, DisplayTexts) {
    EXPECT_EQ(CTreeOptionsCtrl::MultiLineDisplayText(QStringLiteral("first\r\nsecond")), u"first...");
    EXPECT_EQ(CTreeOptionsCtrl::MultiLineDisplayText(QStringLiteral("one line")), u"one line");
    // The highest byte comes first: 0xC0 is 192, 0xA8 is 168, then 1 and 2.
    EXPECT_EQ(CTreeOptionsCtrl::AddressDisplayText(0xC0A80102), u"192.168.1.2");
    // An invalid date gives an empty text. The valid one is compared with the locale's own short
    // format, so the test passes whatever the machine's locale is.
    EXPECT_EQ(CTreeOptionsCtrl::DateDisplayText(QDate()), QString());
    EXPECT_EQ(CTreeOptionsCtrl::DateDisplayText(QDate(2024, 3, 9)),
              QLocale().toString(QDate(2024, 3, 9), QLocale::ShortFormat));
}

TEST(OptionsTree, DateAndAddressEditorsCommitOnFocusLoss) {
    TreeWindow w;
    QTreeWidgetItem* date = w.tree->InsertValueItem(QStringLiteral("Since"));
    w.tree->AttachDateEditor(date, QDate(2024, 3, 9));
    QTreeWidgetItem* address = w.tree->InsertValueItem(QStringLiteral("Camera"));
    w.tree->AttachAddressEditor(address, 0x0A000001);
    ASSERT_TRUE(w.Show());
    EXPECT_EQ(w.tree->GetValueText(address), u"10.0.0.1");

    w.tree->setCurrentItem(date);
    auto* dateEdit = qobject_cast<QDateEdit*>(w.tree->editor());
    ASSERT_NE(dateEdit, nullptr);
    dateEdit->setDate(QDate(2025, 1, 31));
    w.LeaveEditor();
    EXPECT_EQ(w.tree->editor(), nullptr);
    EXPECT_EQ(w.tree->GetItemDate(date), QDate(2025, 1, 31));
    EXPECT_EQ(w.tree->GetValueText(date), CTreeOptionsCtrl::DateDisplayText(QDate(2025, 1, 31)));

    w.tree->setCurrentItem(address);
    auto* edit = qobject_cast<QLineEdit*>(w.tree->editor());
    ASSERT_NE(edit, nullptr);
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("192.168.300.4")); // 300 is refused as it is typed
    EXPECT_EQ(edit->text(), u"192.168.30.4");
    w.LeaveEditor();
    EXPECT_EQ(w.tree->GetItemAddress(address), 0xC0A81E04u);
    // The address item stayed current when its editor closed, so the test goes to the date item
    // and back to make it current anew.
    w.tree->setCurrentItem(date); // the editor opens when the item becomes current again
    w.tree->setCurrentItem(address);
    edit = qobject_cast<QLineEdit*>(w.tree->editor());
    ASSERT_NE(edit, nullptr);
    // setText enters the text without key presses, so the refusal of typed characters plays no
    // part here and the commit itself has to turn the value down.
    edit->setText(QStringLiteral("192.168")); // incomplete: the old address stays
    w.LeaveEditor();
    EXPECT_EQ(w.tree->GetValueText(address), u"192.168.30.4");
    // One notification is for the date and one for the first address. Opening the date editor
    // again without a change and leaving the incomplete address add none. The extra parentheses
    // keep the comma in the braces from splitting the macro's arguments.
    EXPECT_EQ(w.codes, (std::vector<int>{0x300, 0x300}));
}

// Unlike the line editors, these store the value on the click itself, so the test checks it
// without moving the focus away first.
TEST(OptionsTree, ColourAndFontButtonsStoreTheChoiceAtOnce) {
    TreeWindow w;
    QTreeWidgetItem* colour = w.tree->InsertValueItem(QStringLiteral("Grid"));
    w.tree->AttachColourEditor(colour, QColor(255, 0, 0));
    QTreeWidgetItem* font = w.tree->InsertValueItem(QStringLiteral("Labels"));
    w.tree->AttachFontEditor(font, QFont(QStringLiteral("Sans"), 10));
    ASSERT_TRUE(w.Show());
    EXPECT_EQ(w.tree->GetValueText(colour), u"#ff0000");

    // An invalid QColor stands for a cancelled choice. The item keeps its red and no code is sent,
    // as the total of two at the end confirms.
    w.tree->setColourHook([](const QColor&) { return QColor(); }); // cancelled: nothing changes
    w.tree->setCurrentItem(colour);
    ASSERT_NE(w.tree->browseButton(), nullptr);
    // For a colour the button is the whole editor, so both accessors return the same widget.
    EXPECT_EQ(w.tree->editor(), w.tree->browseButton());
    w.tree->browseButton()->click();
    EXPECT_EQ(w.tree->GetItemColour(colour), QColor(255, 0, 0));
    w.tree->setColourHook([](const QColor&) { return QColor(0, 128, 255); });
    w.tree->browseButton()->click();
    EXPECT_EQ(w.tree->GetItemColour(colour), QColor(0, 128, 255));
    // The text is the colour in lower-case hex: 0, 128, 255 becomes 00, 80, ff.
    EXPECT_EQ(w.tree->GetValueText(colour), u"#0080ff");
    QCoreApplication::processEvents(); // the editors reopen with the new value
    EXPECT_NE(w.tree->browseButton(), nullptr);

    w.tree->setFontHook([](const QFont&) { return QFont(QStringLiteral("Serif"), 14); });
    w.tree->setCurrentItem(font);
    w.tree->browseButton()->click();
    EXPECT_EQ(w.tree->GetItemFont(font).pointSize(), 14);
    EXPECT_EQ(w.tree->GetValueText(font), u"Serif, 14 pt");
    EXPECT_EQ(w.codes, (std::vector<int>{0x300, 0x300}));
}

TEST(OptionsTree, FolderAndMultiLineEditors) {
    TreeWindow w;
    QTreeWidgetItem* folder = w.tree->InsertValueItem(QStringLiteral("Folder"));
    w.tree->AttachFolderBrowseEditor(folder);
    QTreeWidgetItem* note = w.tree->InsertValueItem(QStringLiteral("Note"));
    w.tree->AttachMultiLineEditor(note, QStringLiteral("line one\nline two"));
    ASSERT_TRUE(w.Show());
    // The label shows the first line with dots, while the item keeps the whole text for the
    // editor.
    EXPECT_EQ(w.tree->GetValueText(note), u"line one...");

    w.tree->setCurrentItem(folder);
    auto* edit = qobject_cast<QLineEdit*>(w.tree->editor());
    ASSERT_NE(edit, nullptr);
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.tree->browseButton());
    w.tree->setBrowseHook([](const QString&) { return QString(); }); // cancelled
    w.tree->browseButton()->click();
    EXPECT_EQ(edit->text(), QString());
    w.tree->setBrowseHook([](const QString&) { return QStringLiteral("/srv/images"); });
    w.tree->browseButton()->click();
    w.LeaveEditor();
    EXPECT_EQ(w.tree->GetValueText(folder), u"/srv/images");

    w.tree->setCurrentItem(note);
    // The multi-line editor sits in a popup, so here popup() is set as well as editor(), and both
    // must be null again once the focus has left.
    ASSERT_NE(w.tree->popup(), nullptr);
    auto* text = qobject_cast<QPlainTextEdit*>(w.tree->editor());
    ASSERT_NE(text, nullptr);
    // The editor starts from the stored text and not from the shortened label; otherwise a commit
    // would lose the second line.
    EXPECT_EQ(text->toPlainText(), u"line one\nline two");
    text->setPlainText(QStringLiteral("first\nsecond"));
    w.LeaveEditor();
    EXPECT_EQ(w.tree->popup(), nullptr);
    EXPECT_EQ(w.tree->editor(), nullptr);
    EXPECT_EQ(w.tree->GetMultiLineText(note), u"first\nsecond");
    EXPECT_EQ(w.tree->GetValueText(note), u"first...");
}

} // namespace
