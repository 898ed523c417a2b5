// The definition dialogs: a new calculation (script checks, duplicates, the suggested result type,
// what the record names) and the custom object types (members, refused names, the working list).

#include "controls/ui/option_page.h"
#include "measure/model/column_layout.h"
#include "measure/model/definition_vocabulary.h"
#include "measure/objects/shape.h"
#include "reports/scripting/lua_sandbox.h"
#include "reports/scripting/ui/custom_calculation_dialog.h"
#include "reports/scripting/ui/custom_list_dialogs.h"
#include "reports/scripting/ui/custom_object_type_dialogs.h"
#include "sdk/lngx/lngx.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Takes the dialogs' messages instead of showing boxes.
class Messages {
public:
    // The hook is set on the class, not on one dialog, and captures this object. Keep one Messages
    // alive at a time, for as long as dialogs may report: the destructor of a second one would
    // remove the hook of the first.
    Messages() {
        COptionPage::SetMessageHookForTesting([this](const QString& text, QMessageBox::Icon) {
            texts.push_back(text);
            return true;
        });
    }
    ~Messages() { COptionPage::SetMessageHookForTesting(nullptr); }
    // Messages are not cleared between steps, so after a step that reports nothing this still
    // returns the text of an earlier one.
    QString Last() const { return texts.isEmpty() ? QString() : texts.back(); }
    QStringList texts;
};

class CalculationDialogTest : public ::testing::Test {
protected:
    // The counter gives each script its own file (s1.lua, s2.lua and so on). The file is closed
    // when f goes out of scope, so the whole text is on disk before a dialog reads it.
    QString Script(const QByteArray& text) {
        const QString path = dir.filePath(QStringLiteral("s%1.lua").arg(++count));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    }
    // Entries are found by their caption, so the tests don't depend on the order of the column
    // box. The result is -1 if no entry has the caption.
    int IndexOfColumn(const CLuaDlg& d, int code) {
        for (int i = 0; i < d.columnBox()->count(); ++i)
            if (d.columnBox()->itemText(i) == lngx_string(BuiltInColumnCaptionKey(code)))
                return i;
        return -1;
    }
    // Fills the dialog and presses OK; true when it was accepted.
    bool Define(CLuaDlg& d, int columnIndex, const QString& path, int objectIndex = InitialObjectTypeRow()) {
        d.columnBox()->setCurrentIndex(columnIndex);
        d.objectBox()->setCurrentIndex(objectIndex);
        d.pathEdit()->setText(path);
        // Calling accept directly skips the enabled state of the OK button, so the checks made on
        // acceptance are tested by themselves.
        d.accept();
        // A refused accept leaves the result as it was. A dialog that was accepted once would
        // therefore still read as accepted, so use a new dialog to test a refusal after a success.
        return d.result() == QDialog::Accepted;
    }

    QTemporaryDir dir;
    int count = 0;
    // The dialogs get lists and existing in their constructors, so a test fills both before it
    // creates the dialog.
    UserLists lists;
    std::list<CustomCalculation> existing;
    Messages messages;
};

TEST_F(CalculationDialogTest, OkWaitsForAColumnAndAPath) {
    CLuaDlg d(lists, existing);
    EXPECT_FALSE(d.okButton()->isEnabled());
    // The item data holds the DT_ code, which is not the same thing as the row in the box.
    EXPECT_EQ(d.objectBox()->currentData().toInt(), DT_LINE) << "a line is the first choice";
    d.columnBox()->setCurrentIndex(0);
    EXPECT_FALSE(d.okButton()->isEnabled());
    // A path of blanks counts as no path, while blanks around a real path don't keep OK disabled.
    d.pathEdit()->setText(QStringLiteral("   "));
    EXPECT_FALSE(d.okButton()->isEnabled());
    d.pathEdit()->setText(QStringLiteral(" x.lua "));
    EXPECT_TRUE(d.okButton()->isEnabled());
}

TEST_F(CalculationDialogTest, ScriptsThatFailTheCheckAreRefusedWithLuasMessage) {
    struct Case {
        QByteArray script;
        QString expected; // in the message
    };
    // One case for each kind of refusal: a syntax error, a library call outside main, a call to
    // print outside main, and a loop that never ends and is stopped by the budget. The check thus
    // runs the top level of the script and doesn't only parse it.
    const Case cases[] = {
        {"function main(o, i) return 1", QStringLiteral("'end' expected")},
        {"local r = math.floor(2.5)\nfunction main(o, i) return r end", QStringLiteral("math")},
        {"print('x')\nfunction main() return 1 end", QStringLiteral("print")},
        {"while true do end", QString::fromUtf8(LuaSandbox::kBudgetMessage)},
    };
    for (const Case& c : cases) {
        // A new dialog for each case keeps the result of one script from showing up in the next.
        CLuaDlg d(lists, existing);
        EXPECT_FALSE(Define(d, 0, Script(c.script))) << c.script.constData();
        EXPECT_TRUE(messages.Last().contains(c.expected)) << messages.Last().toStdString();
        // Lua's own messages start with the chunk name "script:", but the budget message is not
        // required to.
        if (c.expected != QString::fromUtf8(LuaSandbox::kBudgetMessage)) {
            EXPECT_TRUE(messages.Last().startsWith(QStringLiteral("script:")))
                << messages.Last().toStdString();
        }
    }
    // The same library call inside main passes: the libraries are there when main runs.
    CLuaDlg d(lists, existing);
    EXPECT_TRUE(Define(d, 0, Script("function main(o, i) return math.floor(2.5) end")));
}

TEST_F(CalculationDialogTest, MissingAndEmptyFilesAreRefused) {
    CLuaDlg d(lists, existing);
    // This file was never written, so opening it fails. The empty file below can be opened but has
    // no script in it, and gets a different message.
    EXPECT_FALSE(Define(d, 0, dir.filePath(QStringLiteral("none.lua"))));
    EXPECT_EQ(messages.Last(), lngx_string("ids_erropenfile"));
    EXPECT_FALSE(Define(d, 0, Script("")));
    EXPECT_EQ(messages.Last(), lngx_string("ids_calcbadfile"));
}

TEST_F(CalculationDialogTest, TheColumnSuggestsTheResultType) {
    lists.columns = {{"c0000000-0000-0000-0000-000000000000", QStringLiteral("Ratio"), true}};
    CLuaDlg d(lists, existing);
    d.columnBox()->setCurrentIndex(IndexOfColumn(d, 17)); // hollowness
    // The rows of the type box follow the order of ValueKind, so the enum value serves as the row
    // index. Reordering one without the other breaks this.
    EXPECT_EQ(d.typeBox()->currentIndex(), int(ValueKind::Percent));
    d.columnBox()->setCurrentIndex(IndexOfColumn(d, 6)); // angle
    EXPECT_EQ(d.typeBox()->currentIndex(), int(ValueKind::Angle));
    // Custom columns come after the built-in ones, so the single custom column is the last entry.
    // The suggestion also has to move away from Angle, which the previous choice left behind.
    d.columnBox()->setCurrentIndex(d.columnBox()->count() - 1);
    EXPECT_EQ(d.columnBox()->currentText(), QStringLiteral("Ratio"));
    EXPECT_EQ(d.typeBox()->currentIndex(), int(ValueKind::Real));
}

TEST_F(CalculationDialogTest, TheRecordNamesWhatWasChosenAndRepeatsAreRefused) {
    lists.columns = {{"c0000000-0000-0000-0000-000000000000", QStringLiteral("Ratio"), true}};
    lists.objectTypes = {
        {"t0000000-0000-0000-0000-000000000000", QStringLiteral("Pair"), {DT_POINT, DT_LINE}}};
    lists.rows = {{"r0000000-0000-0000-0000-000000000000", QStringLiteral("Sum")}};
    const QByteArray script = "function main(o, i) return #o end\n";
    const QString path = Script(script);

    CLuaDlg first(lists, existing);
    ASSERT_TRUE(Define(first, IndexOfColumn(first, 5), path));
    const CustomCalculation& r = first.Record();
    // A built-in column is recorded by its code with an empty guid. A custom column is recorded
    // the other way round, with code 0 and its guid, as the composite case below shows.
    EXPECT_EQ(r.columnCode, 5);
    EXPECT_TRUE(r.columnGuid.empty());
    EXPECT_EQ(r.drawType, DT_LINE);
    EXPECT_EQ(r.valueKind, ValueKind::Length);
    // The record keeps the text of the script, not the path of the file it came from.
    EXPECT_EQ(r.code, script.toStdString());
    EXPECT_EQ(r.guid.size(), 36u);
    // From here on the list holds a calculation for column 5 on a line, which makes the next
    // definition a repeat.
    existing.push_back(r);

    CLuaDlg again(lists, existing);
    EXPECT_FALSE(Define(again, IndexOfColumn(again, 5), path));
    EXPECT_EQ(messages.Last(), lngx_string("ids_sameluaerr"));
    // Same column, another object: accepted.
    EXPECT_TRUE(Define(again, IndexOfColumn(again, 5), path, 0));
    // Row 0 of the object box is the point, so the record differs from the stored one in its
    // object alone.
    EXPECT_EQ(again.Record().drawType, DT_POINT);

    // The object box lists the built-in types first, then the custom object types, then the custom
    // rows. With one custom type, typeEntry is the row of "Pair" and typeEntry + 1 is the row of
    // "Sum".
    const int typeEntry = int(DefinitionObjectTypes().size());
    CLuaDlg composite(lists, existing);
    ASSERT_TRUE(Define(composite, composite.columnBox()->count() - 1, path, typeEntry));
    EXPECT_EQ(composite.Record().columnCode, 0);
    EXPECT_EQ(composite.Record().columnGuid, lists.columns.front().guid);
    // All custom object types share the code DT_MEAOBJ, and the guid tells which one is meant.
    EXPECT_EQ(composite.Record().drawType, DT_MEAOBJ);
    EXPECT_EQ(composite.Record().objectTypeGuid, lists.objectTypes.front().guid);

    CLuaDlg row(lists, existing);
    ASSERT_TRUE(Define(row, 0, path, typeEntry + 1));
    // A custom row has no draw type, so the code is 0 and rowGuid alone names the choice.
    EXPECT_EQ(row.Record().drawType, 0);
    EXPECT_EQ(row.Record().rowGuid, lists.rows.front().guid);
    EXPECT_TRUE(row.Record().objectTypeGuid.empty());
}

TEST(ObjectTypeDialogs, ATypeNeedsANameAndTwoMembers) {
    Messages messages;
    std::list<CustomObjectType> existing;
    CAddMeatypeDlg d(existing);
    EXPECT_FALSE(d.okButton()->isEnabled());
    // The hook answers in place of the type picker. A value is the picked type and an empty
    // optional means the picker was cancelled.
    d.SetTypeHookForTesting([] { return std::optional<int>(DT_CIRCLE1); });
    d.OnAdd();
    d.nameEdit()->setText(QStringLiteral("Twins"));
    EXPECT_FALSE(d.okButton()->isEnabled()) << "one member";
    d.OnAdd();
    EXPECT_TRUE(d.okButton()->isEnabled()) << "two members of the same type";
    EXPECT_EQ(d.memberList()->item(1)->text(), GetDrawTypeName(DT_CIRCLE1));
    d.memberList()->setCurrentRow(0);
    EXPECT_TRUE(d.deleteButton()->isEnabled());
    // Deleting leaves one member, so OK is disabled again although the name is still filled in.
    // The selection must be gone too, since the delete button is disabled.
    d.OnDelete();
    EXPECT_FALSE(d.okButton()->isEnabled());
    EXPECT_FALSE(d.deleteButton()->isEnabled());
    d.SetTypeHookForTesting([] { return std::optional<int>(); }); // the picker cancelled
    d.OnAdd();
    EXPECT_EQ(d.members().size(), 1u);
    d.SetTypeHookForTesting([] { return std::optional<int>(DT_POINT); });
    d.OnAdd();
    // Blanks around the name are removed before it is handed out.
    d.nameEdit()->setText(QStringLiteral("  Twins "));
    d.accept();
    ASSERT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.name(), QStringLiteral("Twins"));
    // Members keep the order in which they were added: the circle that survived the deletion, then
    // the point.
    EXPECT_EQ(d.members(), (std::vector<int>{DT_CIRCLE1, DT_POINT}));
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST(ObjectTypeDialogs, NamesOfObjectTypesAndOfExistingTypesAreRefused) {
    const std::list<CustomObjectType> existing{{"g", QStringLiteral("Pair"), {DT_POINT, DT_POINT}}};
    const QString circle = GetDrawTypeName(DT_CIRCLE1);
    // An empty type name would make the refusal checks below meaningless.
    ASSERT_FALSE(circle.isEmpty());
    EXPECT_STREQ(CAddMeatypeDlg::Refusal(circle, existing), "ids_customnametaken");
    EXPECT_EQ(CAddMeatypeDlg::Refusal(circle.toUpper(), existing), nullptr) << "letter case counts";
    EXPECT_STREQ(CAddMeatypeDlg::Refusal(QStringLiteral("Pair"), existing), "ids_customnametaken");

    Messages messages;
    CAddMeatypeDlg d(existing);
    d.SetTypeHookForTesting([] { return std::optional<int>(DT_LINE); });
    d.OnAdd();
    d.OnAdd();
    // Name and member count are enough for the OK button, so the taken name is found on accept.
    // The dialog then reports it and stays unaccepted.
    d.nameEdit()->setText(circle);
    d.accept();
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(messages.Last(), lngx_string("ids_customnametaken"));
}

TEST(ObjectTypeDialogs, ThePickerTakesTheSelectedType) {
    CLuaobjDlg picker;
    ASSERT_EQ(picker.list()->count(), 33);
    // Nothing was selected here, so the line is the preselected type, as in the calculation
    // dialog.
    picker.accept();
    EXPECT_EQ(picker.chosen(), DT_LINE);
    CLuaobjDlg other;
    other.list()->setCurrentRow(0);
    other.accept();
    EXPECT_EQ(other.chosen(), DT_POINT);
}

TEST(ObjectTypeDialogs, TheListAddsAndDeletesInTheWorkingList) {
    std::list<CustomObjectType> working{{"g", QStringLiteral("Pair"), {DT_POINT, DT_LINE}}};
    CMeatypeDlg d(working);
    ASSERT_EQ(d.list()->topLevelItemCount(), 1);
    // Column 1 shows the names of the member types in their stored order, joined by "; ".
    EXPECT_EQ(d.list()->topLevelItem(0)->text(1),
              GetDrawTypeName(DT_POINT) + QStringLiteral("; ") + GetDrawTypeName(DT_LINE));
    EXPECT_FALSE(d.deleteButton()->isEnabled());
    using NewType = CMeatypeDlg::NewType;
    // The hook replaces the whole dialog for a new type, including its name check. OnAdd must
    // therefore test the name itself, or "Pair" would be in the list twice.
    d.SetNewTypeHookForTesting([](const std::list<CustomObjectType>&) {
        return std::optional<NewType>(NewType{QStringLiteral("Pair"), {DT_ARC, DT_ARC}});
    });
    d.OnAdd(); // the name is taken
    d.SetNewTypeHookForTesting([](const std::list<CustomObjectType>&) {
        return std::optional<NewType>(NewType{QStringLiteral("Arcs"), {DT_ARC, DT_ARC}});
    });
    d.OnAdd();
    ASSERT_EQ(working.size(), 2u);
    EXPECT_EQ(working.back().name, QStringLiteral("Arcs"));
    EXPECT_EQ(working.back().guid.size(), 36u);
    d.list()->setCurrentItem(d.list()->topLevelItem(0));
    EXPECT_TRUE(d.deleteButton()->isEnabled());
    d.OnDelete();
    // The deletion removed "Pair" from the working list and from the widget alike, so the two stay
    // in step.
    ASSERT_EQ(working.size(), 1u);
    EXPECT_EQ(working.front().name, QStringLiteral("Arcs"));
    EXPECT_EQ(d.list()->topLevelItemCount(), 1);
    EXPECT_FALSE(d.deleteButton()->isEnabled());
}

} // namespace
