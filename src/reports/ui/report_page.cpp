#include "reports/ui/report_page.h"

#include "config/app_identity.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "reports/report_locations.h"
#include "reports/report_templates.h"
#include "reports/ui/report_name_dialog.h"
#include "reports/ui/reports_module.h"
#include "sdk/lngx/lngx.h"
#include "sdk/lngx/ui/lngx_widgets.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton* Button(const char* id, const char* key, QWidget* parent) {
    auto* b = new QPushButton(lngx_string(key), parent);
    b->setObjectName(QString::fromLatin1(id));
    return b;
}

// The wait cursor around a step that may take a moment (copying templates).
struct WaitCursor {
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

} // namespace

CReportPage::CReportPage(QWidget* parent) : COptionPage(parent), folder_(ReportTemplateFolder()) {
    setObjectName(QStringLiteral("1575"));
    auto* templateBox = new QGroupBox(lngx_string("ids_reporttemplate"), this);
    list_ = new QComboBox(templateBox);
    list_->setObjectName(QStringLiteral("1143"));
    list_->setAccessibleName(lngx_string("ids_reporttemplate"));
    list_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    edit_ = Button("1092", "ids_reportedit", templateBox);
    clone_ = Button("1101", "ids_reportclone", templateBox);
    delete_ = Button("1131", "ids_reportdelete", templateBox);
    reset_ = Button("1097", "ids_reportreset", templateBox);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {edit_, clone_, delete_, reset_})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* templateLayout = new QVBoxLayout(templateBox);
    templateLayout->addWidget(list_);
    templateLayout->addLayout(buttons);

    auto* tipsBox = new QGroupBox(lngx_string("ids_reporttips"), this);
    tips_ = new QPlainTextEdit(lngx_string("ids_reporttip"), tipsBox);
    tips_->setObjectName(QStringLiteral("1141"));
    tips_->setAccessibleName(lngx_string("ids_reporttips"));
    tips_->setReadOnly(true);
    auto* tipsLayout = new QVBoxLayout(tipsBox);
    tipsLayout->addWidget(tips_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(templateBox);
    layout->addWidget(tipsBox, 1);

    connect(list_, &QComboBox::currentIndexChanged, this, [this] {
        SetModified();
        UpdateButtons();
    });
    connect(edit_, &QPushButton::clicked, this, &CReportPage::OnEdit);
    connect(clone_, &QPushButton::clicked, this, &CReportPage::OnClone);
    connect(delete_, &QPushButton::clicked, this, &CReportPage::OnDelete);
    connect(reset_, &QPushButton::clicked, this, &CReportPage::OnReset);

    if (ListAllReportTemplates(folder_).isEmpty()) {
        WaitCursor wait;
        InstallDefaultsIntoEmptyStore(folder_);
    }
    FillTemplateList();
    SetModified(false);
    UpdateButtons();
}

void CReportPage::FillTemplateList() {
    const QSignalBlocker block(list_);
    list_->clear();
    QStringList paths;
    for (const QString& name : ListAllReportTemplates(folder_))
        paths << QDir(folder_).filePath(name);
    paths.sort(Qt::CaseInsensitive);
    list_->addItems(paths);
    QString current = settings::Get(AppProfile(), settings::kReportTemplate, Identity().productName);
    if (current.isEmpty())
        current = Identity().productName;
    SelectTemplate(current);
}

void CReportPage::SelectTemplate(const QString& name) {
    const QSignalBlocker block(list_);
    for (int i = 0; i < list_->count(); ++i)
        if (QFileInfo(list_->itemText(i)).fileName().compare(name, Qt::CaseInsensitive) == 0) {
            list_->setCurrentIndex(i);
            return;
        }
    list_->setCurrentIndex(list_->count() > 0 ? 0 : -1);
}

void CReportPage::UpdateButtons() {
    const bool selected = list_->currentIndex() >= 0;
    delete_->setEnabled(list_->count() > 1 && selected);
    edit_->setEnabled(selected);
    clone_->setEnabled(selected);
}

QString CReportPage::SelectedPath() const {
    return list_->currentIndex() >= 0 ? list_->currentText() : QString();
}

bool CReportPage::OnApply() {
    if (const QString path = SelectedPath(); !path.isEmpty())
        settings::Put(AppProfile(), settings::kReportTemplate, QFileInfo(path).fileName());
    SetModified(false);
    return true;
}

void CReportPage::OnEdit() {
    if (const QString path = SelectedPath(); !path.isEmpty() && !OpenDocumentExternally(path))
        ShowMessage(lngx_string("ids_reportnoeditor") + QStringLiteral("\n") + QDir::toNativeSeparators(path),
                    QMessageBox::Warning);
}

std::optional<QString> CReportPage::AskCloneName(const QString& extension) {
    if (cloneName_)
        return cloneName_(extension);
    CReportNameDlg dialog(folder_, extension, this);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.fileName();
}

void CReportPage::OnClone() {
    const QString source = SelectedPath();
    if (source.isEmpty())
        return;
    const QString extension = QLatin1String(TemplateExtension(TemplateKindOf(source)));
    const std::optional<QString> answer = AskCloneName(extension);
    if (!answer)
        return;
    const QString name = CReportNameDlg::CompleteName(*answer, extension);
    if (const char* refusal = CReportNameDlg::Refusal(name, folder_, extension)) {
        ShowMessage(lngx_string(refusal));
        return;
    }
    const QString target = QDir(folder_).filePath(name);
    if (!QFile::copy(source, target)) {
        ShowMessage(lngx_string("ids_reportcopyfailed") + QStringLiteral("\n") +
                        QDir::toNativeSeparators(target),
                    QMessageBox::Warning);
        UpdateButtons();
        return;
    }
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    {
        const QSignalBlocker block(list_);
        const QString selected = SelectedPath();
        list_->addItem(target);
        list_->model()->sort(0);
        list_->setCurrentIndex(list_->findText(selected));
    }
    UpdateButtons();
    OpenDocumentExternally(target);
}

void CReportPage::OnDelete() {
    const QString path = SelectedPath();
    if (list_->count() > 1 && !path.isEmpty() && AskYesNo(lngx_string("ids_deletetemplate"))) {
        if (!QFile::remove(path)) {
            // The entry stays: the file is still there.
            ShowMessage(lngx_string("ids_reportdeletefailed") + QStringLiteral("\n") +
                            QDir::toNativeSeparators(path),
                        QMessageBox::Warning);
        } else {
            const QSignalBlocker block(list_);
            list_->removeItem(list_->currentIndex());
            list_->setCurrentIndex(0);
            SetModified();
        }
    }
    UpdateButtons();
}

void CReportPage::OnReset() {
    if (!AskYesNo(lngx_string("ids_reportresall")))
        return;
    {
        WaitCursor wait;
        for (const QString& name : ListAllReportTemplates(folder_))
            QFile::remove(QDir(folder_).filePath(name));
        const QString defaults = DefaultTemplatesFolder();
        InstallDefaultReportTemplates(defaults, folder_, TemplateKind::Word, InstallMode::Overwrite);
        InstallDefaultReportTemplates(defaults, folder_, TemplateKind::Excel, InstallMode::Overwrite);
    }
    FillTemplateList();
    UpdateButtons();
}
