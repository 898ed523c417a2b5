/*
 * Checks how the measure module turns its stored settings into the global options at start-up, and
 * how it writes them back. A test puts raw values into a settings file in a temporary directory,
 * runs the module's start on that file and compares Options() with the value expected after
 * defaults, limits and fallbacks. The options, user lists and unit table are process-wide, so
 * values must be stored before Start, and a test that wants to prove a reload first wipes the
 * state in memory. Custom lists and units live in user files apart from the settings file, so the
 * test that writes them also clears them.
 */
#include "measure/model/measure_manager.h"
#include "measure/model/unit_file.h"
#include "measure/model/user_files.h"
#include "measure/objects/measure_options.h"
#include "platform/settings_keys.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("layerdll.conf"));
        // The lists outlive a test, so entries left by an earlier one would otherwise still be
        // there.
        MeasureLists() = UserLists{};
    }
    void Store(const char* name, int value) {
        Profile p(path);
        p.WriteInt(QString::fromLatin1(settings::kMeasureSection), QString::fromLatin1(name), value);
        // Start opens the file by its path, so the value has to be on disk before then.
        p.Sync();
    }
    void Start() { ASSERT_TRUE(InitMeasureModule(path)); }
    const KindStyle& Style(StyleGroup g) { return Options().style(g); }

    QTemporaryDir dir;
    QString path;
};

} // namespace

TEST_F(SettingsTest, FirstStartTakesTheDefaults) {
    Start();
    EXPECT_EQ(Style(StyleGroup::Point).label, 1);
    EXPECT_EQ(Style(StyleGroup::Angle).label, 8);
    EXPECT_EQ(Style(StyleGroup::Arc).label, 2);
    EXPECT_EQ(Style(StyleGroup::Line).label, 2);
    EXPECT_EQ(Style(StyleGroup::Circle).label, 7);
    EXPECT_EQ(Style(StyleGroup::Annulus).label, 7);
    EXPECT_EQ(Style(StyleGroup::Rectangle).label, 9);
    EXPECT_EQ(Style(StyleGroup::Poly).label, 9);
    EXPECT_EQ(Style(StyleGroup::Point).pen.lopnColor, 0xFF3E00u);
    EXPECT_EQ(Style(StyleGroup::Parallel).auxPen.lopnStyle, 2u);
    EXPECT_TRUE(Style(StyleGroup::Parallel).auxPenOn);
    EXPECT_EQ(Options().decimals, 2);
    const QFont menu = QGuiApplication::font();
    const int points = int(std::lround(menu.pointSizeF()));
    // Integer arithmetic: a 10 point menu font gives 10 * 125 / 100 = 12, and the result is held
    // between 4 and 144.
    EXPECT_EQ(Options().labelFontSize, std::clamp(points * 125 / 100, 4, 144));
    EXPECT_EQ(Options().text.font.height, -2 * QFontMetrics(menu).height());
    EXPECT_EQ(Measure().clipboardMimeType,
              QStringLiteral("application/x-scope-{B939DD61-0BE0-45aa-8801-4B731FD1F92C}"));
}

// A stored label type that does not suit its kind falls back to that kind's own default, not to a
// common one: 3 becomes 2 for an arc, while 2 becomes 16 for a second curve or a multi-line.
TEST_F(SettingsTest, LabelTypesAreFittedToTheirKind) {
    Store("ARC_label", 3);
    Store("CURVE2_label", 2);
    Store("POINT_label", 200);
    Store("LINEMULTI_label", 2);
    Store("RECTANGLE_label", 0x10A); // the low byte, 10, is allowed for rectangles
    Start();
    EXPECT_EQ(Style(StyleGroup::Arc).label, 2);
    EXPECT_EQ(Style(StyleGroup::Curve2).label, 16);
    EXPECT_EQ(Style(StyleGroup::Point).label, 1);
    EXPECT_EQ(Style(StyleGroup::LineMulti).label, 16);
    EXPECT_EQ(Style(StyleGroup::Rectangle).label, 10);
}

// Values out of range do not all go to the nearest limit. Decimal 9 drops to 6 and a label size of
// 300 to 144, but a scale bar font percentage of -5 ends at 400 and a cursor of -1 at 0. A new
// rule therefore needs its own expectation here.
TEST_F(SettingsTest, RangeRulesOfTheValues) {
    Store("TEXT_logfont.lfHeight", 2);
    Store("SCALEBAR_fontsizePercent", -5);
    Store("SCALEBAR_logpen.lopnWidth.x.Percent", 10);
    Store("LINE_arrow1", 9);
    Store("LINE_arrow2", 9);
    Store("ANGLE4P_arrow", 0x103);
    Store("Decimal", 9);
    Store("Cursor", -1);
    Store("LINE_logpen.lopnStyle", 7);
    Store("LINE_logpen.lopnWidth.x", 9);
    Store("PARALLEL_logpenx.lopnStyle", 5);
    Store("TEXT_logfont.lfWeight", 500);
    Store("TEXT_format", 3);
    Store("Label_FontSize", 300);
    Store("SCALEBAR_fnWeight", -1);
    Store("SCALEBAR_rotate", 8);
    Start();
    EXPECT_EQ(Options().text.font.height, -4);
    EXPECT_EQ(Options().scaleBar.fontSizePercent, 400);
    EXPECT_EQ(Options().scaleBar.widthPercent, 100);
    EXPECT_EQ(Style(StyleGroup::Line).arrow1, 5);
    EXPECT_EQ(Style(StyleGroup::Line).arrow2, 5);
    EXPECT_EQ(Style(StyleGroup::Angle4P).arrow1, 2);
    EXPECT_EQ(Options().decimals, 6);
    EXPECT_EQ(Options().cursorMode, 0);
    EXPECT_EQ(Style(StyleGroup::Line).pen.lopnStyle, 0u);
    EXPECT_EQ(Style(StyleGroup::Line).pen.lopnWidth.x, 0);
    // The refused style returns to 2, the default of this auxiliary pen, whereas the line pen
    // above falls back to 0.
    EXPECT_EQ(Style(StyleGroup::Parallel).auxPen.lopnStyle, 2u);
    EXPECT_EQ(Options().text.font.weight, 400);
    EXPECT_EQ(Options().text.format, 1);
    EXPECT_EQ(Options().labelFontSize, 144);
    EXPECT_EQ(Options().scaleBar.fontWeight, 2);
    EXPECT_EQ(Options().scaleBar.rotate, 3);
}

TEST_F(SettingsTest, TextHeightMagnitudeRule) {
    // A magnitude from 4 to 144 keeps its sign, as 20 and -20 show. Outside that range the
    // magnitude is limited and the result is negative: 300 gives -144, and -2 gives -4.
    for (const auto& [stored, expect] :
         std::vector<std::pair<int, int>>{{300, -144}, {-20, -20}, {-2, -4}, {20, 20}}) {
        // Each pass overwrites the same key and starts the module again in the same process, so a
        // start must replace what the previous one loaded.
        Store("TEXT_logfont.lfHeight", stored);
        Start();
        EXPECT_EQ(Options().text.font.height, expect) << stored;
    }
}

TEST_F(SettingsTest, UnreadableValuesTakeTheirDefault) {
    {
        // The inner scope closes this Profile before Start opens the same file. The text is stored
        // under a key that is read as a number, so the default of 2 must come back.
        Profile p(path);
        p.WriteString(QString::fromLatin1(settings::kMeasureSection), QStringLiteral("Decimal"),
                      QStringLiteral("lots"));
        p.Sync();
    }
    Start();
    EXPECT_EQ(Options().decimals, 2);
}

TEST_F(SettingsTest, SettingsSurviveARestart) {
    Start();
    Options().decimals = 4;
    Options().labelColor = 0x00FF00;
    Options().style(StyleGroup::Ellipse).brushOn = true;
    Options().style(StyleGroup::Ellipse).label = 12;
    Options().text.font.face = QStringLiteral("Serif");
    Options().hideMoving = true; // written by the general page, not at exit
    SaveMeasureSettings();
    // Wiping the options in memory means the values checked below can only have come from the
    // file.
    Options() = MeasureOptions{};
    Start();
    EXPECT_EQ(Options().decimals, 4);
    EXPECT_EQ(Options().labelColor, 0x00FF00u);
    EXPECT_TRUE(Style(StyleGroup::Ellipse).brushOn);
    EXPECT_EQ(Style(StyleGroup::Ellipse).label, 12);
    EXPECT_EQ(Options().text.font.face, QStringLiteral("Serif"));
    EXPECT_FALSE(Options().hideMoving);
}

TEST_F(SettingsTest, LabelCaptionsAreJoined) {
    Start();
    const auto& c = Options().labelCaptions;
    // Combined captions are built from the single ones, so entry 14 must read as entry 9, a plus
    // sign and entry 3, whatever the language of the texts.
    EXPECT_EQ(c[14], c[9] + QLatin1Char('+') + c[3]);
    EXPECT_EQ(c[19], c[16] + QLatin1Char('+') + c[17]);
    EXPECT_FALSE(c[23].isEmpty());
}

TEST_F(SettingsTest, StartUpLoadsUnitsListsAndTheStoredLayout) {
    // The files a previous run left behind.
    UserLists& lists = MeasureLists();
    lists.columns.push_back({"{C}", QStringLiteral("Custom"), false});
    lists.rows.push_back({"{R}", QStringLiteral("Row")});
    // The calculation names its column and row by guid, so these strings must match the entries
    // added to the two lists above.
    CustomCalculation calc;
    calc.guid = "{K}";
    calc.code = "function main(o, i) return 2 end";
    calc.columnCode = 0;
    calc.columnGuid = "{C}";
    calc.drawType = 0;
    calc.rowGuid = "{R}";
    lists.calculations.push_back(calc);
    SaveCustomColumns();
    SaveCustomRows();
    SaveCustomCalculations();
    FillBuiltInUnits(LengthUnits());
    // Slot 10 is the first one after the built-in units.
    LengthUnits()[10].inUse = 1;
    LengthUnits()[10].unitsPerMetre = 3;
    LengthUnits()[10].name = QStringLiteral("third");
    LengthUnits()[10].abbreviationKey = QStringLiteral("th");
    // Selected before saving because the unit file also records the current unit; index 10 is
    // expected back after Start.
    SetCurrentLengthUnit(10);
    SaveLengthUnits();
    {
        Profile p(path);
        QByteArray order(512, '\0');
        // The block holds 128 entries of 32 bits. The top bit marks a custom column and the
        // remaining bits are its index, so 0x80000000 is the first custom column, here in position
        // 3.
        const std::uint32_t entries[] = {0, 1, 2, 0x80000000u};
        std::memcpy(order.data(), entries, sizeof entries);
        p.WriteBinary(QString::fromLatin1(settings::kMeasureSection), QStringLiteral("MeasureListOrder"),
                      order);
        QByteArray visible(512, '\0');
        // Byte 12 is the start of the fourth 32-bit entry, the flag for position 3 where the
        // custom column stands.
        visible[12] = 1;
        p.WriteBinary(QString::fromLatin1(settings::kMeasureSection), QStringLiteral("MeasureListVisible"),
                      visible);
        p.Sync();
    }
    // This assigns through the reference to the global lists, so the checks after Start see what
    // was read from the files and not what was built above.
    lists = UserLists{};
    SetCurrentLengthUnit(0);
    FillBuiltInUnits(LengthUnits());

    Start();
    ASSERT_EQ(lists.calculations.size(), 1u);
    EXPECT_EQ(lists.calculations.front().rowGuid, "{R}");
    EXPECT_EQ(lists.calculations.front().columnGuid, "{C}");
    EXPECT_EQ(LengthUnits()[10].name, QStringLiteral("third"));
    EXPECT_EQ(CurrentLengthUnit(), 10);
    const auto& cols = Measure().columns.columns;
    EXPECT_EQ(cols[3].customGuid, "{C}");
    EXPECT_EQ(cols[3].caption, QStringLiteral("Custom"));
    EXPECT_EQ(cols[4].code, 0);
    EXPECT_TRUE(lists.columns.front().shown);

    // Saving empty lists and removing the unit file keeps later starts from loading these entries;
    // the temporary directory does not hold them.
    lists = UserLists{};
    SaveCustomColumns();
    SaveCustomRows();
    SaveCustomCalculations();
    QFile::remove(MeasureUserFilePath(QStringLiteral(".unit")));
    FillBuiltInUnits(LengthUnits());
    SetCurrentLengthUnit(0);
}
