// The options tree: check items with their children and parent, radio groups, value texts, and the
// in-place editors that commit when they lose the focus.

#include "controls/ui/options_tree.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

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
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    std::vector<int> codes;
    QObject::connect(tree, &CTreeOptionsCtrl::NotifyOptionChanged,
                     [&](int code, QTreeWidgetItem*) { codes.push_back(code); });

    tree->setCurrentItem(file);
    auto* edit = qobject_cast<QLineEdit*>(tree->editor());
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(tree->browseButton(), nullptr);
    EXPECT_EQ(edit->text(), u"a.exe");
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), tree->browseButton());
    tree->setBrowseHook([](const QString&) { return QStringLiteral("/opt/b.exe"); });
    tree->browseButton()->click();
    EXPECT_EQ(edit->text(), u"/opt/b.exe");
    EXPECT_NE(tree->editor(), nullptr); // still open: the focus stayed with the editor

    other->setFocus(); // the focus leaves: the value goes into the label
    QCoreApplication::processEvents();
    EXPECT_EQ(tree->GetValueText(file), u"/opt/b.exe");
    EXPECT_EQ(tree->editor(), nullptr);
    EXPECT_EQ(codes, std::vector<int>{0x300});

    tree->setCurrentItem(plain); // a plain item opens no editor
    EXPECT_EQ(tree->editor(), nullptr);
}

} // namespace
