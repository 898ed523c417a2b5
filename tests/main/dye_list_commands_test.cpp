// Edit Dye List... as the running program wires it: a damaged per-user dye file is kept aside and
// never written over short, and the editor's buttons, questions and refusals, checked on disk.

#include "composite/colour/dye_list.h"
#include "composite/colour/ui/dye_list_dialog.h"
#include "controls/ui/name_dlg.h"
#include "platform/command_ids.h"
#include "platform/paths.h"
#include "support/main_app_fixture.h"
#include "support/test_support.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>

namespace {

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray TwelveDyesWithABadThirdLine() {
    QByteArray text = "Emission\tExcitation\tRed\tGreen\tBlue\tName\r\n";
    for (int i = 0; i < 12; ++i)
        text += i == 2 ? QByteArray("5l9\t495\t0\t255\t0\tFITC\r\n")
                       : QStringLiteral("%1\t%2\t0\t%3\t255\tDye %4\r\n")
                             .arg(450 + i * 10)
                             .arg(400 + i * 10)
                             .arg(i * 20)
                             .arg(i)
                             .toUtf8();
    return text + "-1\t-1\t-1\t-1\t-1";
}

// A user answering the modal windows that come up, in order: each step gets the modal window and
// says whether it dealt with it (a window it does not take is left for the next poll).
class ScriptedUser {
public:
    using Step = std::function<bool(QWidget&)>;
    explicit ScriptedUser(std::deque<Step> steps) : steps_(std::move(steps)) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start();
    }
    bool Done() const { return steps_.empty(); }
    const QStringList& Messages() const { return messages_; }

private:
    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        // The window just dealt with may still be up at the next poll; it is not dealt with twice
        // until another has come and gone.
        if (!modal || steps_.empty() || modal == last_)
            return;
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            messages_ << box->text();
        Step step = steps_.front();
        if (step(*modal)) {
            last_ = modal;
            steps_.pop_front();
            idlePolls_ = 0;
        } else if (++idlePolls_ > 500) {
            // An unexpected window: closed, so that the test fails instead of waiting for ever.
            ADD_FAILURE() << "unexpected modal window " << modal->metaObject()->className() << " "
                          << modal->windowTitle().toStdString();
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
            idlePolls_ = 0;
        }
    }
    std::deque<Step> steps_;
    QStringList messages_;
    QPointer<QWidget> last_;
    int idlePolls_ = 0;
    QTimer timer_;
};

ScriptedUser::Step Answer(QMessageBox::StandardButton button, QString* text = nullptr) {
    return [button, text](QWidget& w) {
        auto* box = qobject_cast<QMessageBox*>(&w);
        if (!box)
            return false;
        if (text)
            *text = box->text();
        box->button(button)->click();
        return true;
    };
}

ScriptedUser::Step TypeName(const QString& name, QString* proposed = nullptr) {
    return [name, proposed](QWidget& w) {
        auto* ask = qobject_cast<CNameDlg*>(&w);
        if (!ask)
            return false;
        if (proposed)
            *proposed = ask->edit()->text();
        ask->edit()->setText(name);
        ask->okButton()->click();
        return true;
    };
}

class DyeListCommandsTest : public MainAppFixture {
protected:
    DyeListCommandsTest() : MainAppFixture("ScopeDyeListTest") {}
    void SetUp() override {
        MainAppFixture::SetUp();
        userFile_ = UserDyeFilePath();
        ASSERT_FALSE(userFile_.isEmpty());
        QFile::remove(userFile_);
        QFile::remove(userFile_ + QStringLiteral(".bad"));
    }
    void TearDown() override {
        QFile::remove(userFile_);
        QFile::remove(userFile_ + QStringLiteral(".bad"));
        MainAppFixture::TearDown();
    }
    void WriteUserFile(const QByteArray& bytes) { WriteAll(userFile_, bytes); }
    DyeFile OnDisk() const { return ParseDyeFile(ReadAll(userFile_)); }
    QStringList NamesOnDisk() const {
        QStringList names;
        for (const DyeEntry& d : OnDisk().dyes)
            names << d.name;
        return names;
    }

    QString userFile_;
};

// The editor opened from its command on a damaged file: the damage is told once, the whole file is
// kept as ".bad", every readable dye is offered, and Close never writes a short list over it.
TEST_F(DyeListCommandsTest, ADamagedDyeFileIsKeptAsideToldOnceAndNeverWrittenShort) {
    const QByteArray damaged = TwelveDyesWithABadThirdLine();
    WriteUserFile(damaged);
    int offered = -1;
    auto close = [&](QWidget& w) {
        auto* dialog = qobject_cast<DyeListDialog*>(&w);
        if (!dialog)
            return false;
        offered = dialog->findChild<QComboBox*>(QStringLiteral("1003"))->count();
        dialog->findChild<QPushButton*>(QStringLiteral("1"))->click();
        return true;
    };
    {
        QString told;
        ScriptedUser user({Answer(QMessageBox::Ok, &told), close});
        Run(cmd::ID_COMPOSITE_EDIT_DYE_LIST);
        ASSERT_TRUE(user.Done());
        EXPECT_TRUE(told.contains(QStringLiteral(".dye.bad"))) << told.toStdString();
    }
    EXPECT_EQ(offered, 11);
    EXPECT_EQ(ReadAll(userFile_ + QStringLiteral(".bad")), damaged);
    const DyeFile kept = OnDisk();
    EXPECT_EQ(kept.dyes.size(), 11u);
    EXPECT_EQ(kept.droppedLines, 0);

    // Opened again: the file now reads whole, nothing more is told and the copy is not replaced.
    ScriptedUser again({close});
    Run(cmd::ID_COMPOSITE_EDIT_DYE_LIST);
    ASSERT_TRUE(again.Done());
    EXPECT_TRUE(again.Messages().isEmpty()) << again.Messages().join(u'|').toStdString();
    EXPECT_EQ(ReadAll(userFile_ + QStringLiteral(".bad")), damaged);
    EXPECT_EQ(OnDisk().dyes.size(), 11u);
}

// When the damaged file cannot be kept aside (here a folder holds the ".bad" name), nothing writes
// over it: the user is told, and New... leaves the file as it was.
TEST_F(DyeListCommandsTest, ADamagedFileThatCannotBeKeptAsideIsNeverWritten) {
    const QByteArray damaged = TwelveDyesWithABadThirdLine();
    WriteUserFile(damaged);
    ASSERT_TRUE(QDir().mkpath(userFile_ + QStringLiteral(".bad/blocked")));
    QString told, refused;
    ScriptedUser user({Answer(QMessageBox::Ok, &told),
                       [](QWidget& w) {
                           auto* dialog = qobject_cast<DyeListDialog*>(&w);
                           if (dialog) // clicked once this poll has returned: New... asks in turn
                               QTimer::singleShot(0, dialog, [dialog] { dialog->NewDye(); });
                           return dialog != nullptr;
                       },
                       TypeName(QStringLiteral("Cy7")), Answer(QMessageBox::Ok, &refused),
                       [](QWidget& w) {
                           auto* dialog = qobject_cast<DyeListDialog*>(&w);
                           if (dialog)
                               dialog->CloseAsked();
                           return dialog != nullptr;
                       }});
    Run(cmd::ID_COMPOSITE_EDIT_DYE_LIST);
    QDir(userFile_ + QStringLiteral(".bad")).removeRecursively();
    ASSERT_TRUE(user.Done());
    EXPECT_TRUE(told.contains(QStringLiteral("not written over"))) << told.toStdString();
    EXPECT_TRUE(refused.contains(QStringLiteral("not written over"))) << refused.toStdString();
    EXPECT_EQ(ReadAll(userFile_), damaged);
}

// The editor's buttons and questions, each checked in the file on disk.
TEST_F(DyeListCommandsTest, NewRefusesTakenAndOverlongNamesAndWritesTheNewDye) {
    WriteUserFile("Header kept\r\n461\t358\t0\t0\t255\tDAPI\r\n-1\t-1\t-1\t-1\t-1");
    DyeListDialog dialog(LoadDyeList());
    QString first, second, third, taken, tooLong;
    ScriptedUser user({TypeName(QStringLiteral("dapi"), &first), Answer(QMessageBox::Ok, &taken),
                       TypeName(QString(kDyeNameMaxLength + 1, u'x'), &second),
                       Answer(QMessageBox::Ok, &tooLong), TypeName(QStringLiteral("Cy7"), &third)});
    dialog.NewDye();
    ASSERT_TRUE(user.Done());
    EXPECT_TRUE(first.startsWith(QStringLiteral("New Dye ")));
    const int n = first.mid(8).toInt();
    EXPECT_EQ(second, QStringLiteral("New Dye %1").arg(n + 1)); // each proposal takes the next number
    EXPECT_EQ(third, QStringLiteral("New Dye %1").arg(n + 2));
    EXPECT_TRUE(taken.contains(QStringLiteral("dapi")));
    EXPECT_TRUE(tooLong.contains(QString::number(kDyeNameMaxLength)));
    const QByteArray bytes = ReadAll(userFile_);
    EXPECT_TRUE(bytes.startsWith("Header kept\r\n"));
    EXPECT_TRUE(bytes.contains("647\t546\t255\t0\t0\tCy7\r\n")) << bytes.toStdString();
    EXPECT_EQ(NamesOnDisk(), (QStringList{QStringLiteral("Cy7"), QStringLiteral("DAPI")}));
    EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("1003"))->currentText(), QStringLiteral("Cy7"));

    // Cancelled: nothing is added.
    ScriptedUser cancels({[](QWidget& w) {
        auto* ask = qobject_cast<CNameDlg*>(&w);
        if (ask)
            ask->reject();
        return ask != nullptr;
    }});
    dialog.NewDye();
    EXPECT_EQ(NamesOnDisk().size(), 2);
}

TEST_F(DyeListCommandsTest, EditsAskBeforeTheyAreSavedDroppedOrTheDyeDeleted) {
    WriteUserFile("h\r\n461\t358\t0\t0\t255\tb\r\n519\t495\t0\t255\t0\tA\r\n-1\t-1\t-1\t-1\t-1");
    DyeListDialog dialog(LoadDyeList());
    auto* names = dialog.findChild<QComboBox*>(QStringLiteral("1003"));
    auto* hue = dialog.findChild<QSlider*>(QStringLiteral("1264"));
    auto* save = dialog.findChild<QPushButton*>(QStringLiteral("1028"));
    auto* values = dialog.findChild<QLineEdit*>(QStringLiteral("1272"));
    ASSERT_EQ(names->currentText(), QStringLiteral("A")); // sorted, first entry current
    EXPECT_EQ(values->text(), QStringLiteral("Red: 000, Green: 255, Blue: 000"));
    EXPECT_EQ(hue->value(), 120);
    EXPECT_FALSE(save->isEnabled());

    hue->setValue(60); // the user drags the hue to yellow
    EXPECT_TRUE(dialog.Edited());
    EXPECT_TRUE(save->isEnabled());
    EXPECT_EQ(values->text(), QStringLiteral("Red: 255, Green: 255, Blue: 000"));
    {
        ScriptedUser user({Answer(QMessageBox::Cancel)}); // choosing "b" is called off
        names->setCurrentIndex(1);
        ASSERT_TRUE(user.Done());
    }
    EXPECT_EQ(names->currentText(), QStringLiteral("A"));
    EXPECT_TRUE(dialog.Edited());
    dialog.ResetCurrent();
    EXPECT_EQ(dialog.Colour(), RGB(0, 255, 0));
    EXPECT_FALSE(dialog.Edited());

    hue->setValue(60);
    {
        ScriptedUser user({Answer(QMessageBox::Yes)});
        dialog.SaveCurrent();
        ASSERT_TRUE(user.Done());
    }
    // Written in the list's order, the new colour in place.
    EXPECT_TRUE(ReadAll(userFile_).contains("519\t495\t255\t255\t0\tA\r\n461\t358\t0\t0\t255\tb\r\n"));

    // Delete asks; No keeps the dye, Yes removes it from the file.
    {
        ScriptedUser user({Answer(QMessageBox::No)});
        dialog.DeleteCurrent();
    }
    EXPECT_EQ(NamesOnDisk().size(), 2);
    {
        ScriptedUser user({Answer(QMessageBox::Yes)});
        dialog.DeleteCurrent();
        ASSERT_TRUE(user.Done());
    }
    EXPECT_EQ(NamesOnDisk(), QStringList{QStringLiteral("b")});
    EXPECT_EQ(names->currentText(), QStringLiteral("b"));

    // Close with pending edits asks; No leaves the file as it was.
    hue->setValue(300);
    const QByteArray before = ReadAll(userFile_);
    {
        ScriptedUser user({Answer(QMessageBox::No)});
        dialog.CloseAsked();
        ASSERT_TRUE(user.Done());
    }
    EXPECT_EQ(ReadAll(userFile_), before);
}

// No dye file at all: the editor says so and opens on an empty list that Save and Reset leave alone.
TEST_F(DyeListCommandsTest, WithoutAnyDyeFileTheEditorSaysSoAndOpensEmpty) {
    QTemporaryDir program;
    SetExecutablePathForTesting(program.filePath(QStringLiteral("bin/scope")));
    QString told;
    int offered = -1;
    bool saveOffered = true;
    ScriptedUser user({Answer(QMessageBox::Ok, &told), [&](QWidget& w) {
                           auto* dialog = qobject_cast<DyeListDialog*>(&w);
                           if (!dialog)
                               return false;
                           offered = dialog->findChild<QComboBox*>(QStringLiteral("1003"))->count();
                           dialog->findChild<QSlider*>(QStringLiteral("1264"))->setValue(200);
                           saveOffered = dialog->findChild<QPushButton*>(QStringLiteral("1028"))->isEnabled();
                           dialog->findChild<QPushButton*>(QStringLiteral("1"))->click();
                           return true;
                       }});
    Run(cmd::ID_COMPOSITE_EDIT_DYE_LIST);
    SetExecutablePathForTesting({});
    ASSERT_TRUE(user.Done());
    EXPECT_TRUE(told.contains(QStringLiteral("could not be opened")));
    EXPECT_EQ(offered, 0);
    EXPECT_FALSE(saveOffered);
}

TEST_F(DyeListCommandsTest, ReloadAllTakesTheShippedListOrKeepsTheListWithoutOne) {
    QTemporaryDir program;
    SetExecutablePathForTesting(program.filePath(QStringLiteral("bin/scope")));
    const QString user = UserDyeFilePath();
    WriteAll(user, "h\r\n461\t358\t0\t0\t255\tMine\r\n-1\t-1\t-1\t-1\t-1");
    DyeListDialog dialog(LoadDyeList());
    {
        ScriptedUser noDefault({Answer(QMessageBox::Yes), Answer(QMessageBox::Ok)});
        dialog.ReloadAll();
        ASSERT_TRUE(noDefault.Done());
        EXPECT_TRUE(noDefault.Messages().back().contains(QStringLiteral("could not be opened")));
    }
    EXPECT_TRUE(ReadAll(user).contains("Mine"));
    WriteAll(program.filePath(QStringLiteral("scope.dye")),
             "Shipped\r\n519\t495\t0\t255\t0\tFITC\r\n-1\t-1\t-1\t-1\t-1");
    {
        ScriptedUser yes({Answer(QMessageBox::Yes)});
        dialog.ReloadAll();
        ASSERT_TRUE(yes.Done());
    }
    EXPECT_EQ(ReadAll(user), QByteArray("Shipped\r\n519\t495\t0\t255\t0\tFITC\r\n-1\t-1\t-1\t-1\t-1"));
    QFile::remove(user);
    SetExecutablePathForTesting({});
}

} // namespace
