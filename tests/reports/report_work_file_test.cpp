// Hostile report templates and killed reports: a template nested far too deeply is refused with the
// reason and leaves no file, and the work files a killed report leaves are swept by the next report.

#include "reports/office_package.h"
#include "reports/ooxml_nodes.h"
#include "reports/report_generation.h"
#include "reports/report_work_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A minimal Word package whose body is `body`.
bool WriteDocx(const QString& path, const std::string& body) {
    // The body is inserted without escaping, so callers must pass well-formed XML that uses the w
    // prefix.
    const std::string document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
        body + "</w:body></w:document>";
    const std::string types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"xml\" "
        "ContentType=\"application/xml\"/></Types>";
    int error = 0;
    zip_t* archive = zip_open(path.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    // The zero passed to zip_source_buffer leaves the bytes with the caller, and libzip reads them
    // only in zip_close. Both strings therefore have to live until the end of the function.
    for (const auto& [name, bytes] :
         {std::pair{"[Content_Types].xml", &types}, {"word/document.xml", &document}}) {
        zip_source_t* source = zip_source_buffer(archive, bytes->data(), bytes->size(), 0);
        if (!source || zip_file_add(archive, name, source, 0) < 0) {
            zip_discard(archive);
            return false;
        }
    }
    // The archive is written to disk here, so a full disk or an unwritable folder shows up only in
    // this result.
    return zip_close(archive) == 0;
}

// Nested("p", 2, "x") gives <w:p><w:p>x</w:p></w:p>; a depth of 0 gives the inner text alone. The
// closing tags are all alike, so both halves can grow by appending.
std::string Nested(const char* element, int depth, const std::string& inner) {
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += std::string("<w:") + element + ">";
        close += std::string("</w:") + element + ">";
    }
    return open + inner + close;
}

ReportContent Content() {
    ReportContent c;
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    c.images = {image};
    c.tables.resize(1);
    // A fixed time makes the results predictable: {{YYYY}} becomes 2005, and a report from T.docx
    // is named "T 2005-03-07 094105.docx".
    c.now = QDateTime(QDate(2005, 3, 7), QTime(9, 41, 5));
    return c;
}

// Hidden files are included because work files start with a dot and would otherwise go unnoticed.
// A folder that does not exist gives an empty list.
QStringList FilesIn(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

const std::string kYearRun = "<w:p><w:r><w:t>year {{YYYY}}</w:t></w:r></w:p>";

TEST(ReportHostileTemplates, ElementsAreWalkedWithoutRecursionAndDepthIsBounded) {
    // Deep enough that a walk with one call per level would risk running out of stack.
    constexpr int kDeep = 200000;
    const std::string deep = Nested("p", kDeep, "");
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(deep.data(), deep.size()));
    // The elements are written as w:p but asked for as "p": the prefix does not take part in the
    // match.
    const std::vector<pugi::xml_node> found = DescendantElements(doc, "p");
    ASSERT_EQ(found.size(), std::size_t(kDeep));
    // Each element must directly follow its parent, so the last one, at index 199999, lies in the
    // one at 199998. These nodes belong to doc and are checked before ReadXmlPart uses doc again.
    EXPECT_EQ(found[1].parent(), found[0]);
    EXPECT_EQ(found.back().parent(), found[kDeep - 2]);
    EXPECT_EQ(ReadXmlPart(deep, doc), XmlPartParse::TooDeep);
    // The limit counts elements from the root: exactly at it parses, one more is refused.
    EXPECT_EQ(ReadXmlPart(Nested("p", kMaxXmlPartDepth, ""), doc), XmlPartParse::Parsed);
    EXPECT_EQ(ReadXmlPart(Nested("p", kMaxXmlPartDepth + 1, ""), doc), XmlPartParse::TooDeep);
    EXPECT_EQ(ReadXmlPart("<a><b></a>", doc), XmlPartParse::Malformed);
    // Siblings after a deep branch come in document order.
    ASSERT_EQ(ReadXmlPart("<r><x><x><x/></x></x><x/><y><x/></y></r>", doc), XmlPartParse::Parsed);
    // Indexes 0 to 2 are the nested branch, 3 is its sibling under r and 4 is the child of y. A
    // walk that forgot to climb back out of the branch would miss the last two.
    const std::vector<pugi::xml_node> xs = DescendantElements(doc, "x");
    ASSERT_EQ(xs.size(), 5u);
    EXPECT_EQ(xs[3].parent(), doc.document_element());
    EXPECT_STREQ(xs[4].parent().name(), "y");
}

TEST(ReportHostileTemplates, DeepTemplateIsRefusedAndLeavesNoFile) {
    QTemporaryDir dir;
    const QString reports = dir.filePath(QStringLiteral("Reports"));
    const QString deep = dir.filePath(QStringLiteral("Deep.docx"));
    ASSERT_TRUE(WriteDocx(deep, Nested("p", 200000, kYearRun)));
    const ReportOutcome refused = GenerateReportFile(deep, reports, Content());
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.failure, ReportOutcome::Failure::TooDeep);
    EXPECT_TRUE(refused.error.contains(QStringLiteral("word/document.xml"))) << refused.error.toStdString();
    // No hidden work file may remain either, and it does not matter whether the Reports folder was
    // created.
    EXPECT_EQ(FilesIn(reports), QStringList());

    // Deep, but within the bound: filled.
    const QString nested = dir.filePath(QStringLiteral("Nested.docx"));
    // The deepest element sits one level below the limit: document and body take two levels, the
    // sdt elements kMaxXmlPartDepth - 6, and p, r and t three more, which makes kMaxXmlPartDepth -
    // 1.
    ASSERT_TRUE(WriteDocx(nested, Nested("sdt", kMaxXmlPartDepth - 6, kYearRun)));
    const ReportOutcome filled = GenerateReportFile(nested, reports, Content());
    ASSERT_TRUE(filled.ok) << filled.error.toStdString();
    OfficePackage package;
    ASSERT_TRUE(package.Open(filled.path, nullptr));
    EXPECT_NE(package.ReadPart("word/document.xml").value_or("").find("year 2005"), std::string::npos);
}

// A report writer killed while it holds its work file, in a child process.
void KilledWriter(const QString& folder) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // SIGKILL cannot be caught, so no destructor runs and the work file stays behind. The child
    // gets to _exit only if it could not write the file; the parent then sees an exit instead of a
    // signal and fails. _exit also keeps the child from running the rest of the test program.
    if (child == 0) {
        ReportWorkFile work(folder, QStringLiteral(".docx"));
        if (work.ok() && work.Write("half a report"))
            ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

TEST(ReportWorkFiles, KilledReportsLeaveWorkFilesThatTheNextReportSweeps) {
    QTemporaryDir dir;
    const QString reports = dir.filePath(QStringLiteral("Reports"));
    ASSERT_TRUE(QDir().mkpath(reports));
    for (int kill = 0; kill < 3; ++kill)
        KilledWriter(reports);
    // Three files for three kills shows that each writer got a name of its own.
    ASSERT_EQ(FilesIn(reports).size(), 3);
    for (const QString& name : FilesIn(reports))
        EXPECT_TRUE(IsReportWorkFileName(name)) << name.toStdString();
    const auto touch = [&](const char* name) {
        QFile f(QDir(reports).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    touch(".report-Ab12Cd.docx.Xy34Zw"); // the archive library's work file of an earlier version
    touch(".report-notes.docx");         // not a work file name
    touch("keep.docx");
    // Has to stay in scope until the folder is compared: its name looks like those of the killed
    // reports, and the sweep must tell a file still in use from an abandoned one.
    const ReportWorkFile live(reports, QStringLiteral(".xlsx")); // a report being written now
    ASSERT_TRUE(live.ok());

    const QString tpl = dir.filePath(QStringLiteral("T.docx"));
    ASSERT_TRUE(WriteDocx(tpl, kYearRun));
    const ReportOutcome outcome = GenerateReportFile(tpl, reports, Content());
    ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
    // Of the eight files, the three from killed writers and .report-Ab12Cd.docx.Xy34Zw are gone.
    // The template does not appear because it lies outside the Reports folder.
    QStringList expected{QStringLiteral(".report-notes.docx"), QFileInfo(live.path()).fileName(),
                         QStringLiteral("T 2005-03-07 094105.docx"), QStringLiteral("keep.docx")};
    expected.sort();
    EXPECT_EQ(FilesIn(reports), expected);
}

TEST(ReportWorkFiles, WorkFileNames) {
    // The accepted names have six letters or digits after ".report-", then .docx or .xlsx, and may
    // end in a dot and six more characters. The refused ones each break one part of that, such as
    // five characters in a1B2c or the missing leading dot.
    struct Case {
        const char* name;
        bool work;
    } cases[] = {{".report-a1B2c3.docx", true},        {".report-a1B2c3.xlsx", true},
                 {".report-a1B2c3.docx.Zz9yY8", true}, {".report-a1B2c.docx", false},
                 {".report-a1B2c3.pdf", false},        {"report-a1B2c3.docx", false},
                 {".report-a1B2c3.docx.Zz9", false},   {".report-a1/2c3.docx", false},
                 {".report-a1B2c3.docx~", false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsReportWorkFileName(QString::fromLatin1(c.name)), c.work) << c.name;
}

} // namespace
