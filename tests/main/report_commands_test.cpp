// File > Current Report and the Report submenu as the running program wires them: which images a
// report takes and in what order, the template submenu, and the report file it leaves.

#include "files/browser/ui/strip_view.h"
#include "image/packed_dib.h"
#include "mainframe/ui/mainframe.h"
#include "measure/model/layer_set.h"
#include "measure/objects/rect_shape.h"
#include "platform/command_ids.h"
#include "platform/message_ids.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "reports/office_package.h"
#include "reports/report_locations.h"
#include "reports/report_templates.h"
#include "reports/ui/reports_module.h"
#include "sdk/lngx/lngx.h"
#include "support/main_app_fixture.h"
#include "support/test_support.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using testsupport::Pump;

// A document template with three unnumbered picture placeholders, written by python-docx.
const char kThreePictures[] = R"PY(
import sys, docx
from docx.shared import Pt
from PIL import Image
out, png = sys.argv[1], sys.argv[2]
Image.new('RGB', (10, 10), 'white').save(png)
d = docx.Document()
for _ in range(3):
    d.add_paragraph().add_run().add_picture(png, width=Pt(50), height=Pt(50))._inline.docPr.set('descr', '{{IP}}')
d.save(out)
)PY";

// Answers every message box while it lives, keeping their texts.
class MessageBoxes {
public:
    // The timer fires in whichever event loop is running, including the nested one of a modal box,
    // so a box that would otherwise block the test is accepted within about 20 ms of showing. The
    // object must therefore exist before the command that shows the box.
    MessageBoxes() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // A box can still be the active modal widget at the next tick, so the one handled last
            // is skipped and its text is kept once.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                box && box != last_) {
                last_ = box;
                texts << box->text();
                box->accept();
            }
        });
        timer_.start(20);
    }
    QStringList texts;

private:
    QTimer timer_;
    // Becomes null when the box is destroyed, so a later box that happens to get the same address
    // still counts as new.
    QPointer<QMessageBox> last_;
};

// The texts of a document's table cells, a line per row with the cells joined by "|", read by
// python-docx; empty when it is not installed.
QString DocxTableRows(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, docx\n"
                            "for t in docx.Document(sys.argv[1]).tables:\n"
                            "    for r in t.rows:\n"
                            "        print('|'.join(c.text for c in r.cells))\n"),
             path});
    // A missing interpreter makes the wait fail, and a missing module makes Python exit with a
    // non-zero code; both end in an empty string.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Gives each test a known set of templates and puts a recorder in place of the program that would
// open the finished report.
class ReportCommandsTest : public MainAppFixture {
protected:
    ReportCommandsTest() : MainAppFixture("ScopeReportCommandsTest") {}
    void SetUp() override {
        MainAppFixture::SetUp();
        // Each test starts from the defaults alone.
        const QString folder = ReportTemplateFolder();
        for (const QString& name : ListAllReportTemplates(folder))
            QFile::remove(QDir(folder).filePath(name));
        InstallDefaultsIntoEmptyStore(folder);
        // The recorder captures the fixture, so TearDown has to take it out before the fixture is
        // destroyed.
        SetDocumentOpenerForTesting([this](const QString& path) {
            opened_ << path;
            return true;
        });
    }
    void TearDown() override {
        SetDocumentOpenerForTesting({});
        // A template name stored by one test would otherwise be the current template of the next.
        settings::Remove(AppProfile(), settings::kReportTemplate);
        MainAppFixture::TearDown();
    }
    // Opens a 40 by 30 picture of one solid colour through the same message the program uses, and
    // returns its window. The message is only posted, so the window exists after Pump, and the
    // newest frame is taken as the last in Frames().
    CScopeFrame* Open(QColor colour) {
        PackedDib dib = PackedDib::Create(40, 30, 24);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                // Rows are stored bottom-up, three bytes a pixel: x = 1, y = 0 lands at 29 *
                // stride + 3, in the last row in memory. The bytes of a pixel go blue, green, red.
                std::uint8_t* px = dib.bits() + std::size_t(29 - y) * dib.stride() + std::size_t(x) * 3;
                px[0] = std::uint8_t(colour.blue());
                px[1] = std::uint8_t(colour.green());
                px[2] = std::uint8_t(colour.red());
            }
        // The payload takes the picture over, so dib must not be used after this.
        PostScopeMessage(&main(), msg::MSG_OPEN_DIB, 0, 0,
                         MakePayload(std::make_unique<PackedDib>(std::move(dib))));
        Pump();
        return Frames().back();
    }
    QMenu* TemplateMenu() { return main().findChild<QMenu*>(QStringLiteral("mnu_reporttemplates")); }

    // The paths handed to the opener, one for each report made, in the order they were made.
    QStringList opened_;
};

// Each picture has its own colour, so the colours inside the finished report show which picture
// went into which placeholder.
TEST_F(ReportCommandsTest, TheStripReportsItsSelectionInClickOrder) {
    const QString folder = ReportTemplateFolder();
    QString out;
    {
        QProcess p;
        // With -c, Python puts the arguments that follow from sys.argv[1] on: first the template
        // to write, then the small white picture that serves as its placeholder image.
        p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(kThreePictures),
                                                     QDir(folder).filePath(QStringLiteral("Three.docx")),
                                                     QDir(folder).filePath(QStringLiteral(".w.png"))});
        ASSERT_TRUE(p.waitForFinished(60000));
        if (p.exitCode() != 0)
            GTEST_SKIP() << "Debian's python3-docx is not installed";
    }
    // The setting holds the template's name without the .docx ending.
    settings::Put(AppProfile(), settings::kReportTemplate, QStringLiteral("Three"));
    Open(Qt::red);   // A
    Open(Qt::green); // B
    Open(Qt::blue);  // C
    Run(cmd::ID_FILE_THUMBNAIL);
    StripView* strip = StripView::Instance();
    ASSERT_TRUE(strip);
    // The enabled state is read straight from the action, so it is refreshed by hand after the
    // selection changes.
    main().RefreshCommandStates();
    EXPECT_FALSE(main().action(cmd::ID_REPORT)->isEnabled()) << "nothing selected";
    // The indexes follow the order of opening: 2 is blue, 0 is red, 1 is green. Selecting them in
    // this order must not be mistaken for window order, which would give red, green, blue.
    strip->SetSelected(2, true);
    strip->SetSelected(0, true);
    strip->SetSelected(1, true);
    main().RefreshCommandStates();
    EXPECT_TRUE(main().action(cmd::ID_REPORT)->isEnabled());
    Run(cmd::ID_REPORT);
    ASSERT_EQ(opened_.size(), 1);
    OfficePackage package;
    ASSERT_TRUE(package.Open(opened_[0], nullptr));
    const QRgb expected[3] = {qRgb(0, 0, 255), qRgb(255, 0, 0), qRgb(0, 255, 0)}; // C, A, B
    for (int k = 0; k < 3; ++k) {
        // The parts are numbered from 1, so k = 0 reads report_image1.png, the picture selected
        // first.
        const std::optional<std::string> png =
            package.ReadPart("word/media/report_image" + std::to_string(k + 1) + ".png");
        ASSERT_TRUE(png) << k;
        const QImage image = QImage::fromData(QByteArray::fromStdString(*png));
        EXPECT_EQ(image.pixel(5, 5), expected[k]) << k;
    }
}

TEST_F(ReportCommandsTest, TheSubmenuListsEveryTemplate) {
    const QString folder = ReportTemplateFolder();
    for (int i = 0; i < 34; ++i) {
        // Two-digit numbers make the names sort in number order, T00 to T33. The files stay empty,
        // since only their names matter to the list.
        QFile f(QDir(folder).filePath(QStringLiteral("T%1 & more.docx").arg(i, 2, 10, QLatin1Char('0'))));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QMenu* menu = TemplateMenu();
    ASSERT_NE(menu, nullptr);
    // Nothing really opens the menu here, so the signal is sent by hand before its entries are
    // read, and again after the picture has opened.
    emit menu->aboutToShow();
    QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 36); // the two defaults installed at start-up, then ours
    EXPECT_FALSE(actions[0]->isEnabled()) << "no image window";
    // The first entry carries the first id of the template range but the last one the general
    // report id, so that id alone does not tell which template the entry stands for.
    EXPECT_EQ(actions[0]->data().toUInt(), unsigned(cmd::ID_REPORT_TEMPLATE_FIRST));
    EXPECT_EQ(actions[35]->data().toUInt(), unsigned(cmd::ID_REPORT));
    // Documents first, then workbooks; an ampersand shows as itself.
    EXPECT_EQ(actions[1]->text(), QStringLiteral("T00 && more.docx"));
    EXPECT_EQ(actions[35]->text(), QStringLiteral("Lumivora.xlsx"));

    main().mdiArea()->setActiveSubWindow(Open(Qt::red));
    emit menu->aboutToShow();
    actions = menu->actions();
    EXPECT_TRUE(actions[35]->isEnabled());
    // The 36th template has no command of its own and still makes its report.
    MessageBoxes boxes;
    actions[35]->trigger();
    Pump();
    EXPECT_EQ(boxes.texts.size(), 1) << "the picture has no measurements: said so";
    ASSERT_EQ(opened_.size(), 1);
    // The report is named after its template followed by a space, and its suffix follows the
    // template's kind.
    EXPECT_TRUE(QFileInfo(opened_[0]).fileName().startsWith(QStringLiteral("Lumivora ")));
    EXPECT_EQ(QFileInfo(opened_[0]).suffix(), QStringLiteral("xlsx"));
}

TEST_F(ReportCommandsTest, F10ReportsTheActiveImageWithTheCurrentTemplate) {
    // No template is stored here, so the report is made from Lumivora.
    main().mdiArea()->setActiveSubWindow(Open(Qt::red));
    QAction* report = main().action(cmd::ID_REPORT);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->shortcut(), QKeySequence(Qt::Key_F10));
    MessageBoxes boxes;
    Run(cmd::ID_REPORT);
    ASSERT_EQ(opened_.size(), 1);
    EXPECT_TRUE(QFileInfo(opened_[0]).fileName().startsWith(QStringLiteral("Lumivora ")));
    EXPECT_EQ(QFileInfo(opened_[0]).dir().dirName(), QStringLiteral("Reports"));
    // The picture has no measurements: the table placeholders stay, and the user is told.
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts[0].contains(QStringLiteral("{{MH}}, {{MT}}"))) << boxes.texts[0].toStdString();
}

TEST_F(ReportCommandsTest, TheMeasurementTableTakesEveryLayerWhicheverIsCurrent) {
    CScopeFrame* frame = Open(Qt::red);
    main().mdiArea()->setActiveSubWindow(frame);
    LayerSet& layers = frame->View()->Document().Layers();
    // Two shapes go into the first layer and one into the second, so a table built from the
    // current layer alone, or from one layer, would have too few rows.
    CLayer* measured = layers.AddLayer(nullptr);
    for (const RECT bounds : {RECT{2, 2, 30, 2}, RECT{5, 5, 25, 20}})
        measured->AddShape(std::make_unique<Rect>(kRectLine, bounds));
    CLayer* second = layers.AddLayer(nullptr);
    second->AddShape(std::make_unique<Rect>(kRectLine, RECT{1, 1, 1, 20}));
    layers.AddLayer(nullptr);
    layers.SetCurrentLayer(2); // an empty layer
    // Guards the premise: if the current layer held shapes, the test would not show that the other
    // layers are read.
    ASSERT_EQ(layers.currentLayer()->shapes().size(), 0u);
    MessageBoxes boxes;
    Run(cmd::ID_REPORT);
    ASSERT_EQ(opened_.size(), 1);
    EXPECT_EQ(boxes.texts, QStringList()) << "every placeholder was filled";
    const QString rows = DocxTableRows(opened_[0]);
    if (rows.isEmpty())
        GTEST_SKIP() << "Debian's python3-docx is not installed";
    EXPECT_FALSE(rows.contains(QStringLiteral("{{"))) << rows.toStdString();
    // The captions, then the rows of both measured layers in layer order, each numbered from 1.
    const QStringList lines = rows.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One line of captions, two rows for the first layer and one for the second: 1 + 2 + 1 = 4.
    ASSERT_EQ(lines.size(), 4) << rows.toStdString();
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("1|"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("2|"))) << lines[2].toStdString();
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("1|"))) << lines[3].toStdString();
}

// The strip's own pop-up menu offers the report of its selection and every template.
TEST_F(ReportCommandsTest, TheStripsMenuOffersTheReportAndEveryTemplate) {
    Open(Qt::red);
    Open(Qt::green);
    Run(cmd::ID_FILE_THUMBNAIL);
    StripView* strip = StripView::Instance();
    ASSERT_TRUE(strip);
    strip->SetSelected(1, true);
    QStringList templates;
    bool reportOffered = false, templatesOffered = false;
    // Sending the context menu event below does not return until the pop-up closes, so the check
    // is queued first and runs inside the pop-up's own event loop.
    QTimer::singleShot(0, [&] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!popup)
            return;
        QAction* report = nullptr;
        for (QAction* a : popup->actions()) {
            if (a->text() == lngx_string("mnu_31516"))
                report = a;
            if (a->menu() && a->text() == lngx_string("mnu_reporttemplates")) {
                templatesOffered = a->isEnabled();
                // Only enabled entries are gathered, so a template that is listed but greyed out
                // makes the comparison with the folder fail.
                for (QAction* t : a->menu()->actions())
                    if (t->isEnabled())
                        templates << t->text();
            }
        }
        reportOffered = report && report->isEnabled();
        if (report)
            report->trigger();
        // Ends the pop-up's loop, so that the event sent to the strip returns and the test goes
        // on.
        popup->close();
    });
    MessageBoxes boxes; // the pictures have no measurements: the report says which placeholders stay
    QContextMenuEvent click(QContextMenuEvent::Keyboard, QPoint(5, 5), strip->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(strip, &click);
    Pump();
    EXPECT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(reportOffered);
    EXPECT_TRUE(templatesOffered);
    // The entries can be compared with the file names directly because the default names hold no
    // ampersand, which the menu would double.
    EXPECT_EQ(templates, ListAllReportTemplates(ReportTemplateFolder()));
    ASSERT_EQ(opened_.size(), 1) << "the report of the strip's selection";
}

} // namespace
