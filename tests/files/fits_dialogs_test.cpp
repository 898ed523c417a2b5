/*
 * Checks the option and metadata dialogs through their child widgets, which are looked up by
 * numeric object names, and checks two value-checking functions with tables of cases. Settings
 * travel through a Profile in a temporary folder: a test may store a number, builds a dialog that
 * reads it, changes widgets, calls accept() and then looks at the dialog's getters and the
 * profile. A value has to be stored before the dialog that should show it is built. No user is
 * needed, since windows open without blocking and error messages are caught in a string.
 */
#include "files/ui/fits_options_dialog.h"
#include "files/ui/metadata_value_dialog.h"
#include "files/ui/tft_options_dialog.h"

#include "platform/profile.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>

#include <memory>

namespace {

// ASSERT_NE cannot stand in a function that returns a value, so a missing child is reported with
// its id and the null pointer still goes back to the caller.
template <typename T> T* Child(QWidget* w, const char* id) {
    T* c = w->findChild<T*>(QString::fromLatin1(id));
    EXPECT_NE(c, nullptr) << id;
    return c;
}

// GoogleTest builds a new fixture for each test, so no stored number leaks into the next one. The
// folder is declared before the profile and therefore outlives it on destruction.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override { profile = std::make_unique<Profile>(dir.filePath(QStringLiteral("p.conf"))); }
    // -99 is the fallback for a missing key and no test stores it, so getting it back shows that
    // the dialog wrote nothing.
    int Stored(const char* key) {
        return profile->GetInt(QStringLiteral("Settings"), QString::fromLatin1(key), -99);
    }
    void Store(const char* key, int v) {
        profile->WriteInt(QStringLiteral("Settings"), QString::fromLatin1(key), v);
    }
    QTemporaryDir dir;
    std::unique_ptr<Profile> profile;
};

TEST_F(DialogTest, TftDialogClampsStoredValuesAndFollowsTheList) {
    Store("TftCompress", 7);
    Store("TftCompressRatio", 500);
    // Both stored numbers are out of range: 7 is brought down to list index 2 and 500 to quality
    // 100.
    CTftDlg dlg(false, *profile);
    EXPECT_EQ(Child<QComboBox>(&dlg, "1036")->currentIndex(), 2);
    EXPECT_EQ(Child<QSlider>(&dlg, "1047")->value(), 100);
    EXPECT_EQ(Child<QLineEdit>(&dlg, "1051")->text(), "100");
    EXPECT_TRUE(Child<QSlider>(&dlg, "1047")->isEnabled());
    Child<QComboBox>(&dlg, "1036")->setCurrentIndex(0);
    EXPECT_FALSE(Child<QSlider>(&dlg, "1047")->isEnabled());
    EXPECT_FALSE(Child<QLineEdit>(&dlg, "1051")->isEnabled());
    // The slider is disabled by now, yet setValue still works from code and has to reach both the
    // text field and the spin box.
    Child<QSlider>(&dlg, "1047")->setValue(40);
    EXPECT_EQ(Child<QLineEdit>(&dlg, "1051")->text(), "40");
    EXPECT_EQ(Child<QSpinBox>(&dlg, "1055")->value(), 40);
}

TEST_F(DialogTest, TftDialogKeepsATypedQualityAndStoresOnlyWhenAsked) {
    CTftDlg dlg(false, *profile);
    EXPECT_EQ(dlg.compression(), 1); // defaults when nothing is stored
    EXPECT_EQ(dlg.quality(), 75);
    Child<QComboBox>(&dlg, "1036")->setCurrentIndex(2);
    QLineEdit* edit = Child<QLineEdit>(&dlg, "1051");
    edit->setText("150");
    // setText emits textChanged but not textEdited, so the signal of a typing user is sent by
    // hand. The slider stops at 100 while the text keeps 150, and accept() takes the quality from
    // the text.
    emit edit->textEdited("150");
    EXPECT_EQ(Child<QSlider>(&dlg, "1047")->value(), 100);
    dlg.accept();
    EXPECT_EQ(dlg.quality(), 150);
    EXPECT_EQ(Stored("TftCompressRatio"), -99);

    CTftDlg ticked(false, *profile);
    Child<QComboBox>(&ticked, "1036")->setCurrentIndex(2);
    Child<QLineEdit>(&ticked, "1051")->setText("150");
    // This tick is what lets accept() write to the profile; the dialog above was accepted without
    // it and left the key missing.
    Child<QCheckBox>(&ticked, "1087")->setChecked(true);
    ticked.accept();
    EXPECT_EQ(Stored("TftCompressRatio"), 150);
    EXPECT_EQ(Stored("TftCompress"), 2);

    // With true as the first argument the box 1087 is hidden. An empty quality field reads as 0,
    // and that 0 must not replace the 150 that the dialog above left in the profile.
    CTftDlg empty(true, *profile);
    EXPECT_TRUE(Child<QCheckBox>(&empty, "1087")->isHidden());
    Child<QComboBox>(&empty, "1036")->setCurrentIndex(2);
    Child<QLineEdit>(&empty, "1051")->setText("");
    empty.accept();
    EXPECT_EQ(empty.quality(), 0);
    EXPECT_EQ(Stored("TftCompressRatio"), 150); // not overwritten
}

TEST_F(DialogTest, TftDefaultsButton) {
    CTftDlg dlg(true, *profile);
    Child<QComboBox>(&dlg, "1036")->setCurrentIndex(0);
    Child<QSlider>(&dlg, "1047")->setValue(10);
    Child<QPushButton>(&dlg, "1019")->click();
    EXPECT_EQ(Child<QComboBox>(&dlg, "1036")->currentIndex(), 1);
    EXPECT_EQ(Child<QLineEdit>(&dlg, "1051")->text(), "75");
    // List index 1 leaves the slider disabled, as index 0 does; index 2 enables it.
    EXPECT_FALSE(Child<QSlider>(&dlg, "1047")->isEnabled());
}

TEST_F(DialogTest, FitsDialogStretchOnlyForNineToFifteenBits) {
    // The two depths just outside the range: the choice is off, and accept() must leave the key
    // out of the profile rather than write a 0.
    for (int depth : {8, 16}) {
        SCOPED_TRACE(depth);
        CFitsDlg dlg(true, depth, *profile);
        QComboBox* stretch = Child<QComboBox>(&dlg, "1046");
        EXPECT_EQ(stretch->currentIndex(), 0);
        EXPECT_FALSE(stretch->isEnabled());
        dlg.accept();
        EXPECT_FALSE(dlg.stretch());
        EXPECT_EQ(Stored("FitsStretch"), -99);
    }
    // Stored after the loop, because the loop expects the key to be missing. The 5 is brought to
    // index 1; the defaults button then sets 0, and at 12 bits accept() does write it.
    Store("FitsStretch", 5);
    CFitsDlg dlg(true, 12, *profile);
    EXPECT_TRUE(Child<QCheckBox>(&dlg, "1087")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(&dlg, "1087")->isEnabled());
    EXPECT_FALSE(Child<QComboBox>(&dlg, "1036")->isEnabled());
    EXPECT_EQ(Child<QComboBox>(&dlg, "1046")->currentIndex(), 1);
    Child<QPushButton>(&dlg, "1019")->click();
    dlg.accept();
    EXPECT_FALSE(dlg.stretch());
    EXPECT_EQ(dlg.compression(), 0);
    EXPECT_EQ(Stored("FitsStretch"), 0);
}

TEST(MetadataValueCheck, ValuesByType) {
    struct Case {
        const char* text;
        const char* type;
        const char* min;
        const char* max;
        const char* result;
    };
    // An empty result means accepted, otherwise it is the key of the message. An empty limit is no
    // limit, so -1 fails on the minimum 0 alone, and an empty text passes even as int. A
    // hemisphere letter does not lift the limits: S95 is refused just as 95 is.
    const Case cases[] = {
        {"1.5e3", "real", "", "", ""},
        {"1.5 m", "real", "", "", "ids_inputv"},
        {"nan", "real", "", "", "ids_inputv"},
        {"12", "int", "0", "10", "ids_outofrange"},
        {"-1", "int", "0", "", "ids_outofrange"},
        {"7", "int", "0", "10", ""},
        {"7.5", "int", "", "", "ids_inputv"},
        {"", "int", "", "", ""},
        {"anything at all", "", "", "", ""},
        {"45.5", "latitude", "-90", "90", ""},
        {"95", "latitude", "-90", "90", "ids_outofrange"},
        {"S95", "latitude", "-90", "90", "ids_outofrange"},
        {"S12.5", "latitude", "-90", "90", ""},
        {"N12.30.36", "latitude", "-90", "90", ""},
        {"12.5X", "latitude", "-90", "90", "ids_inputv"},
        {"170", "longitude", "-180", "180", ""},
        {"190", "longitude", "-180", "180", "ids_outofrange"},
        {"abc", "longitude", "-180", "180", "ids_inputv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CheckMetadataValue(c.text, c.type, c.min, c.max, ParseMetadataLatLong), QString(c.result));
    }
}

TEST(MetadataValueCheck, CustomKeywordEntries) {
    using Field = FitsKeywordEntryCheck::Field;
    struct Case {
        const char* name;
        int type;
        const char* value;
        const char* error;
        Field field;
    };
    // Names are compared with their case: SITE is taken, site is free. A hyphen, a ninth character
    // or an empty name is refused. The field tells which input is wrong, so a bad number gives
    // Value instead of Name.
    const Case cases[] = {
        {"DATE-OBS", 0, "", "ids_inputv", Field::Name},
        {"ABCDEFGH1", 0, "", "ids_inputv", Field::Name},
        {"", 0, "", "ids_inputv", Field::Name},
        {"Ab12Cd34", 0, "free text", "", Field::None},
        {"SITE", 0, "", "ids_fitssame", Field::Name},
        {"site", 0, "", "", Field::None},
        {"RATE", 1, "1.5e3", "", Field::None},
        {"RATE", 1, "1.5 m", "ids_inputv", Field::Value},
        {"COUNT", 2, "12", "", Field::None},
        {"COUNT", 2, "1.2", "ids_inputv", Field::Value},
        {"COUNT", 2, "", "", Field::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FitsKeywordEntryCheck r =
            CheckFitsKeywordEntry(c.name, c.type, c.value, {QStringLiteral("SITE")});
        EXPECT_EQ(r.errorKey, QString(c.error));
        EXPECT_EQ(r.field, c.field);
    }
}

TEST(MetadataValueDialogs, RefusalsKeepTheDialogOpen) {
    QString shown;
    CEditDlg edit;
    // The callback catches the message in a string, so no box has to be closed by hand. open()
    // returns at once, unlike exec(), which lets the test call accept() itself.
    edit.showError = [&shown](QWidget*, const QString& text) { shown = text; };
    edit.type = QStringLiteral("int");
    edit.maximum = QStringLiteral("10");
    edit.setValue(QStringLiteral(" 12 "));
    edit.open();
    edit.accept();
    EXPECT_EQ(shown, "ids_outofrange"); // no table loaded: the key shows
    EXPECT_TRUE(edit.isVisible());
    Child<QLineEdit>(&edit, "1039")->setText(QStringLiteral("  9 "));
    edit.accept();
    EXPECT_FALSE(edit.isVisible());
    EXPECT_EQ(edit.value(), "9");

    CFitsAddDlg add;
    add.showError = [&shown](QWidget*, const QString& text) { shown = text; };
    add.existingNames = {QStringLiteral("SITE")};
    EXPECT_EQ(Child<QComboBox>(&add, "1143")->currentIndex(), 0);
    add.open();
    Child<QLineEdit>(&add, "1039")->setText(QStringLiteral(" SITE "));
    // Both dialogs report into the same string; without clearing it, the first dialog's message
    // would satisfy the check below.
    shown.clear();
    add.accept();
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_TRUE(add.isVisible());
    Child<QLineEdit>(&add, "1039")->setText(QStringLiteral("SEEING"));
    Child<QComboBox>(&add, "1143")->setCurrentIndex(1);
    Child<QLineEdit>(&add, "1041")->setText(QStringLiteral(" 1.5 "));
    add.accept();
    EXPECT_FALSE(add.isVisible());
    EXPECT_EQ(add.name(), "SEEING");
    EXPECT_EQ(add.value(), "1.5");
    EXPECT_EQ(add.typeName(), "real");
}

} // namespace
