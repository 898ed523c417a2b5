// The preferences sheet: the registered pages in the mode's order whichever module brought them,
// the start page by name, pages made only when shown, and the commit rules (leaving a page, Apply,
// OK, Cancel). Then the two commands of the main window that open it.

#include "controls/ui/option_page.h"
#include "mainframe/main_host.h"
#include "mainframe/preference_page_order.h"
#include "mainframe/ui/mainframe.h"
#include "mainframe/ui/preferences_command.h"
#include "mainframe/ui/preferences_sheet.h"
#include "platform/command_ids.h"
#include "platform/preferences_sheet.h"
#include "sdk/lngx/lngx.h"

#include <QAction>
#include <QCoreApplication>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A page that counts what the sheet asks of it.
class CountingPage final : public COptionPage {
public:
    explicit CountingPage(QWidget* parent) : COptionPage(parent) {}
    // The call is counted before the answer is given, so a refused leave counts too. A test clears
    // allowLeave to hold the sheet on this page.
    bool OnKillActive() override {
        ++leaves;
        return allowLeave;
    }
    // Works like OnKillActive: the count tells how often the sheet asked, and allowApply decides
    // whether the page agrees.
    bool OnApply() override {
        ++applies;
        return allowApply;
    }
    int leaves = 0;
    int applies = 0;
    bool allowLeave = true;
    bool allowApply = true;
};

// One page for each caption, registered in the reverse of the sheet's order, as modules might.
std::vector<OptionPageRegistration> FakePages(const std::vector<const char*>& captions, int* made = nullptr) {
    std::vector<OptionPageRegistration> pages;
    // Walking backwards makes the ordering tests mean something: pages registered in the expected
    // order would come out right even if nothing sorted them.
    for (auto it = captions.rbegin(); it != captions.rend(); ++it)
        pages.push_back({*it, [made](QWidget* parent) {
                             // The factory runs when the sheet makes the page, not at
                             // registration, so the counter behind the pointer must outlive the
                             // sheet. Null means that the test does not count.
                             if (made)
                                 ++*made;
                             return new CountingPage(parent);
                         }});
    return pages;
}

// Turns the keys into QString so that two lists compare by text; vectors of const char* would
// compare addresses.
std::vector<QString> Captions(const std::vector<OptionPageRegistration>& pages) {
    std::vector<QString> out;
    for (const auto& page : pages)
        out.push_back(QString::fromLatin1(page.captionKey));
    return out;
}

} // namespace

TEST(PreferencePageOrder, EveryModeHasItsOrderAndStartPages) {
    struct Case {
        bool astronomy;
        std::vector<const char*> order;
        // Zero-based places in the order above: with astronomy set, ids_grids is the sixth
        // caption, hence 5.
        int grids;
        int misc;
    };
    const Case cases[] = {
        {true,
         {"ids_record", "ids_batchrecord", "ids_autocapture", "ids_file", "ids_target", "ids_grids",
          "ids_video", "ids_meta", "ids_misc"},
         5,
         8},
        {false,
         {"ids_quicksave", "ids_quickrecord", "ids_file", "ids_report", "ids_grids", "ids_capture",
          "ids_meta", "ids_misc"},
         4,
         7},
    };
    for (const Case& c : cases) {
        // The same list serves as input, reversed by FakePages, and as the expected result.
        const auto ordered = OrderOptionPages(FakePages(c.order), c.astronomy);
        std::vector<QString> expected;
        for (const char* caption : c.order)
            expected.push_back(QString::fromLatin1(caption));
        EXPECT_EQ(Captions(ordered), expected);
        EXPECT_EQ(PageIndexOf(ordered, QStringLiteral("ids_grids")), c.grids);
        EXPECT_EQ(PageIndexOf(ordered, QStringLiteral("ids_misc")), c.misc);
        // A name that no page carries falls back to the first page instead of giving an error
        // value.
        EXPECT_EQ(PageIndexOf(ordered, QStringLiteral("ids_nosuchpage")), 0);
    }
}

TEST(PreferencePageOrder, MissingPagesAreLeftOutAndUnknownOnesStandBeforeMetadata) {
    // FakePages reverses the list, so the input is file, meta, someoverlay, misc. The caption
    // unknown to the mode has to move ahead of ids_meta, and the absent captions leave no gaps,
    // which puts ids_misc at 3.
    const auto ordered =
        OrderOptionPages(FakePages({"ids_misc", "ids_someoverlay", "ids_meta", "ids_file"}), false);
    EXPECT_EQ(Captions(ordered),
              (std::vector<QString>{QStringLiteral("ids_file"), QStringLiteral("ids_someoverlay"),
                                    QStringLiteral("ids_meta"), QStringLiteral("ids_misc")}));
    EXPECT_EQ(PageIndexOf(ordered, QStringLiteral("ids_misc")), 3) << "callers name the page, not an index";
}

TEST(PreferencesSheet, OpensOnTheNamedPageAndMakesPagesWhenShown) {
    // Declared before the sheet, whose page factories keep a pointer to it.
    int made = 0;
    CPreferencesSheet sheet(nullptr, FakePages(PreferencePageCaptions(false), &made), false,
                            QStringLiteral("ids_grids"));
    EXPECT_EQ(sheet.pageCount(), 8);
    EXPECT_EQ(sheet.activeIndex(), 4);
    EXPECT_EQ(sheet.captionList()->currentRow(), 4);
    EXPECT_EQ(made, 1) << "only the shown page is made";
    EXPECT_EQ(sheet.madePage(0), nullptr);
    // Choosing a row in the list switches pages as a user would: page 4 is asked to leave once,
    // then page 7 is made, which brings the count to 2.
    sheet.captionList()->setCurrentRow(7);
    EXPECT_EQ(sheet.activeIndex(), 7);
    EXPECT_EQ(made, 2);
    // madePage gives null for a page not made yet, as for page 0 above. The cast holds because
    // FakePages makes nothing but CountingPage.
    EXPECT_EQ(static_cast<CountingPage*>(sheet.madePage(4))->leaves, 1);
}

TEST(PreferencesSheet, APageThatRefusesToBeLeftStaysShown) {
    CPreferencesSheet sheet(nullptr, FakePages(PreferencePageCaptions(true)), true,
                            QStringLiteral("ids_misc"));
    auto* misc = static_cast<CountingPage*>(sheet.page(8));
    misc->allowLeave = false;
    // The list moves its own row before the page can refuse, so the sheet has to set the row back
    // to 8; otherwise the highlighted caption and the shown page would differ.
    sheet.captionList()->setCurrentRow(0);
    EXPECT_EQ(sheet.activeIndex(), 8);
    EXPECT_EQ(sheet.captionList()->currentRow(), 8);
}

TEST(PreferencesSheet, OkAppliesMadePagesOnlyCancelAppliesNone) {
    {
        CPreferencesSheet sheet(nullptr, FakePages(PreferencePageCaptions(false)), false,
                                QStringLiteral("ids_misc"));
        // Leaving page 7 for page 2 makes a second page, so OK has two pages to apply, one of them
        // no longer shown.
        sheet.SetActivePage(2);
        sheet.accept();
        EXPECT_EQ(sheet.result(), QDialog::Accepted);
        EXPECT_EQ(static_cast<CountingPage*>(sheet.madePage(7))->applies, 1);
        EXPECT_EQ(static_cast<CountingPage*>(sheet.madePage(2))->applies, 1);
        // OK must not make a page merely to apply it.
        EXPECT_EQ(sheet.madePage(0), nullptr);
    }
    {
        CPreferencesSheet sheet(nullptr, FakePages(PreferencePageCaptions(false)), false,
                                QStringLiteral("ids_misc"));
        // Page 7 was made on opening, so its zero count shows that Cancel skipped a page that was
        // there to be applied.
        sheet.reject();
        EXPECT_EQ(static_cast<CountingPage*>(sheet.madePage(7))->applies, 0);
    }
}

TEST(PreferencesSheet, ARefusingPageKeepsTheSheetOpenOnThatPage) {
    CPreferencesSheet sheet(nullptr, FakePages(PreferencePageCaptions(false)), false,
                            QStringLiteral("ids_file"));
    auto* file = static_cast<CountingPage*>(sheet.page(2));
    file->allowApply = false;
    // Only applying is refused, so page 2 can still be left. The refusal then comes from a page
    // that is not shown, and the sheet has to go back from 7 to 2.
    sheet.SetActivePage(7);
    // Gives the result a known value first: a sheet that closed through OK would change it to
    // Accepted.
    sheet.setResult(QDialog::Rejected);
    sheet.accept();
    EXPECT_EQ(sheet.result(), QDialog::Rejected) << "still open";
    EXPECT_EQ(sheet.activeIndex(), 2);
}

TEST(PreferencesSheet, ApplyFollowsThePagesModifiedState) {
    CPreferencesSheet sheet(nullptr, FakePages(PreferencePageCaptions(false)), false,
                            QStringLiteral("ids_misc"));
    auto* misc = static_cast<CountingPage*>(sheet.page(7));
    EXPECT_FALSE(sheet.applyButton()->isEnabled());
    misc->SetModified();
    EXPECT_TRUE(sheet.applyButton()->isEnabled());
    // A click on a disabled button does nothing in Qt, so this step relies on SetModified having
    // enabled it. Applying clears the page's modified state, and the button follows.
    sheet.applyButton()->click();
    EXPECT_EQ(misc->applies, 1);
    EXPECT_FALSE(sheet.applyButton()->isEnabled());
    EXPECT_FALSE(misc->modified());
}

namespace {

// Brings the fake pages of one mode into the host on Start, so that the command test goes through
// the same registration as a module instead of handing pages to the sheet.
class PagesModule final : public Module {
public:
    explicit PagesModule(bool astronomy) : astronomy_(astronomy) {}
    void Start(ModuleHost& host) override {
        for (const OptionPageRegistration& page : FakePages(PreferencePageCaptions(astronomy_)))
            host.AddOptionPage(page);
    }

private:
    bool astronomy_;
};

} // namespace

TEST(PreferencesCommands, PreferencesAndSettingsOpenTheSheetOnTheirPagesInBothModes) {
    // The menu text carries the shortcut, as the shipped table does.
    lngx_load_text_for_testing(QStringLiteral("mnu_31107 = &Preferences...\\tShift+P"));
    for (const bool astronomy : {false, true}) {
        PagesModule pages(astronomy);
        // The pages are registered before the frame exists and withdrawn after it is gone; the
        // module is local to the round, so it must be stopped before the round ends.
        TheMainHost().StartModule(pages);
        auto frame = std::make_unique<CMainFrame>(astronomy);
        ASSERT_TRUE(frame->Create());
        SetMainFrame(frame.get());
        QString opened;
        int count = 0;
        // The hook notes which page the sheet stands on while the sheet exists. It refers to
        // locals of this round, so it has to be cleared before they go.
        SetPreferencesSheetHookForTesting([&](CPreferencesSheet& sheet) {
            opened = sheet.captionKey(sheet.activeIndex());
            count = sheet.pageCount();
        });

        QAction* preferences = frame->action(cmd::ID_PREFERENCES);
        ASSERT_NE(preferences, nullptr);
        // The shortcut comes from the part of the menu text after the tab, here Shift+P.
        EXPECT_EQ(preferences->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_P));
        // The enabled state is brought up to date first, since triggering a disabled QAction does
        // nothing.
        frame->RefreshCommandStates();
        EXPECT_TRUE(preferences->isEnabled());
        preferences->trigger();
        EXPECT_EQ(opened, astronomy ? u"ids_record" : u"ids_quicksave");
        EXPECT_EQ(count, astronomy ? 9 : 8);
        // Each way of opening names a different page, so a value left in opened by the step before
        // cannot pass for a new one.
        frame->RunCommand(cmd::ID_GRID_SETTINGS);
        EXPECT_EQ(opened, u"ids_grids");
        ASSERT_NE(TheMainHost().Find<PreferencesSheetAccess>(), nullptr);
        TheMainHost().Find<PreferencesSheetAccess>()->Open(QStringLiteral("ids_misc"));
        EXPECT_EQ(opened, u"ids_misc");

        SetPreferencesSheetHookForTesting(nullptr);
        SetMainFrame(nullptr);
        frame.reset();
        // The access to the sheet goes away with the frame, so a pointer from Find must not be
        // kept beyond it.
        EXPECT_EQ(TheMainHost().Find<PreferencesSheetAccess>(), nullptr);
        TheMainHost().StopModule(pages);
        QCoreApplication::sendPostedEvents();
    }
}
