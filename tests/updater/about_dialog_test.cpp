// The About box: name, caption and contact lines from the identity, the copied text, and "Software
// upgrade" only for a verified setup, which it shows in the file manager.

#include "config/app_identity.h"
#include "sdk/lngx/lngx.h"
#include "setup_signing.h"
#include "updater/ui/about_dialog.h"
#include "updater/update_record.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

namespace {

// A fixed build time, so that the copied "Built" line can be compared as a whole.
const QString kBuilt = QStringLiteral("Dec 14 2026 10:11:12");

// The trademark codes "tm" and "r" come out as the texts ids_tmchar and ids_rchar, which the
// fixture loads as (TM) and (R).
AppIdentity Sample() {
    AppIdentity id;
    id.productName = QStringLiteral("Scope");
    id.companyName = QStringLiteral("Optica");
    id.productTrademark = QStringLiteral("tm");
    id.companyTrademark = QStringLiteral("r");
    id.versionText = QStringLiteral("1.0.1.20261214");
    id.linkAddress = QStringLiteral("https://example.org/");
    id.linkText = QStringLiteral("example.org");
    id.telephone = QStringLiteral("+1 555 0100");
    id.email = QStringLiteral("help@example.org");
    return id;
}

// Loads a small text table before each test, so that the expected strings depend on these entries
// and not on the shipped translations.
class AboutDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        lngx_load_text_for_testing(QStringLiteral("ids_about = About\nids_rchar = (R)\nids_tmchar = (TM)\n"
                                                  "ids_version = Version\nids_built = Built\n"
                                                  "ids_aboutcopyright = Copyright %1 %2\nids_tel = Tel\n"
                                                  "ids_email = Mail\nids_softwareupgrade = Software upgrade\n"
                                                  "ids_upgradeready = %1 at %2\n"));
    }
    // Labels are found by object name. The result is null when the dialog has no such label, which
    // the tests use to tell a missing line from a hidden one.
    static QLabel* Line(QWidget& dialog, const char* id) {
        return dialog.findChild<QLabel*>(QString::fromLatin1(id));
    }
};

// Checks how the name line and the caption are put together. The company and its mark lead the
// name line unless the product name already contains the company, and a display name replaces the
// whole line, marks included.
TEST_F(AboutDialogTest, NameLineAndCaptionFollowTheIdentity) {
    AppIdentity id = Sample();
    EXPECT_EQ(AboutNameLine(id), QStringLiteral("Optica(R) Scope(TM)"));
    id.productName = QStringLiteral("Optica Scope"); // the product contains the company
    EXPECT_EQ(AboutNameLine(id), QStringLiteral("Optica Scope(TM)"));
    id.displayName = QStringLiteral("Shown");
    EXPECT_EQ(AboutNameLine(id), QStringLiteral("Shown"));

    // Starts again from the sample, because the display name set above would otherwise carry over
    // into the captions.
    id = Sample();
    EXPECT_EQ(AboutCaption(id, QStringLiteral("en")), QStringLiteral("About Scope"));
    // Japanese puts the word "About" after the name instead of before it.
    EXPECT_EQ(AboutCaption(id, QStringLiteral("ja")), QStringLiteral("Scope About"));
    id.showCompanyOnMainWindow = true;
    EXPECT_EQ(AboutCaption(id, QStringLiteral("ja")), QStringLiteral("Optica Scope About"));
    id.displayName = QStringLiteral("Shown");
    // The company flag is still set here, yet the caption shows the display name alone.
    id.showAppDisplayOnMainWindow = true;
    EXPECT_EQ(AboutCaption(id, QStringLiteral("en")), QStringLiteral("About Shown"));
}

// isHidden is asked rather than isVisible, because a child of a dialog that is not on screen
// counts as not visible even when nothing has hidden it.
TEST_F(AboutDialogTest, LinkAndContactLinesHideAsTheIdentitySays) {
    {
        CAboutDlg dialog(Sample(), {}, kBuilt, nullptr);
        EXPECT_FALSE(Line(dialog, "1138")->isHidden());
        ASSERT_TRUE(Line(dialog, "1178"));
        EXPECT_EQ(Line(dialog, "1178")->text(), QStringLiteral("Tel: +1 555 0100"));
        EXPECT_EQ(Line(dialog, "1327")->text(), QStringLiteral("Mail: help@example.org"));
        // Only the two ends of the version line are checked; what stands between them is left
        // open.
        EXPECT_TRUE(Line(dialog, "1192")->text().startsWith(QStringLiteral("Version: ")));
        EXPECT_TRUE(Line(dialog, "1192")->text().endsWith(QStringLiteral(", 1.0.1.20261214")));
        EXPECT_EQ(Line(dialog, "1182")->text(), QStringLiteral("Copyright 2020-2026 Optica"));
    }
    AppIdentity id = Sample();
    // A link text of "0" hides the link line, which still exists as a label, whereas an empty
    // telephone leaves out both contact labels altogether.
    id.linkText = QStringLiteral("0");
    id.telephone.clear();
    CAboutDlg dialog(id, {}, kBuilt, nullptr);
    EXPECT_TRUE(Line(dialog, "1138")->isHidden());
    EXPECT_FALSE(Line(dialog, "1178"));
    EXPECT_FALSE(Line(dialog, "1327")) << "without a telephone the e-mail line goes too";
}

TEST_F(AboutDialogTest, CtrlCCopiesTheLinesInOrder) {
    CAboutDlg dialog(Sample(), {}, kBuilt, nullptr);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    // The key goes to a label and not to the dialog itself, so this also shows that copying works
    // from there. sendEvent returns after delivery, so the clipboard can be read at once.
    QApplication::sendEvent(Line(dialog, "1141"), &press);
    // The version line is taken from its label because its middle part is not fixed here. The
    // telephone and e-mail lines are not part of the copied text, and each line ends in a carriage
    // return and a line feed, the last one too.
    const QString expected = QStringLiteral("Optica(R) Scope(TM)\r\nCopyright 2020-2026 Optica\r\n") +
                             Line(dialog, "1192")->text() +
                             QStringLiteral("\r\nBuilt: Dec 14 2026 10:11:12\r\nexample.org\r\n");
    EXPECT_EQ(QApplication::clipboard()->text(), expected);
    EXPECT_EQ(dialog.CopyText(), expected);
}

// An empty pending update gives no button, even though a callback is supplied.
TEST_F(AboutDialogTest, TheUpgradeButtonShowsOnlyForAVerifiedSetupAndRevealsIt) {
    EXPECT_FALSE(
        CAboutDlg(Sample(), {}, kBuilt, [](QWidget*) {}).findChild<QPushButton*>(QStringLiteral("1092")));

    QTemporaryDir folder;
    const Key key = NewKey();
    const QByteArray setup = Pattern(4096, 9);
    const QString path = QDir(folder.path()).filePath(QStringLiteral("setup.exe"));
    WriteFile(path, setup);
    // The signature lies beside the setup under the same name with .sig added; the setup, its
    // signature, the public key and the record must all agree for the setup to be revealed.
    WriteFile(path + QStringLiteral(".sig"), Sign(key.get(), setup));
    UpdaterOptions o;
    o.product = QStringLiteral("AboutProduct");
    o.currentVersion = QStringLiteral("1.0");
    o.updateFolder = folder.path();
    o.publicKeyPem = PublicPem(key.get());
    // The record carries the present time, so that it does not count as stale.
    WriteUpdateRecord(o.product, {QStringLiteral("2.0"), Md5Text(setup), QStringLiteral("setup.exe"),
                                  std::uint32_t(QDateTime::currentSecsSinceEpoch())});
    Updater updater(o);

    QList<QUrl> revealed;
    QString told;
    // The callback collects the address instead of opening a file manager. It refers to updater
    // and revealed, which are declared before the dialog and therefore outlive it.
    CAboutDlg dialog(Sample(), {QStringLiteral("2.0"), path}, kBuilt, [&](QWidget* parent) {
        RevealVerifiedSetup(updater, parent, [&revealed](const QUrl& url) {
            revealed << url;
            return true;
        });
    });
    auto* upgrade = dialog.findChild<QPushButton*>(QStringLiteral("1092"));
    ASSERT_TRUE(upgrade);
    // The message box blocks inside click(), so the timer must be set beforehand: it fires in the
    // box's own event loop, notes the text and closes the box. Without it the click would not
    // return.
    QTimer::singleShot(0, [&told] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            told = box->text();
            box->accept();
        }
    });
    upgrade->click();
    EXPECT_EQ(told, QStringLiteral("2.0 at ") + path);
    ASSERT_EQ(revealed.size(), 1);
    // The address names the folder that holds the setup, not the setup file.
    EXPECT_EQ(revealed[0], QUrl::fromLocalFile(folder.path()));
}

} // namespace
