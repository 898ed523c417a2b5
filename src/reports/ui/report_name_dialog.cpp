#include "reports/ui/report_name_dialog.h"

#include "controls/ui/option_page.h"
#include "sdk/lngx/lngx.h"
#include "sdk/lngx/ui/lngx_widgets.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

CReportNameDlg::CReportNameDlg(const QString& folder, const QString& extension, QWidget* parent)
    : CNameDlg(QString(), 256, parent), folder_(folder), extension_(extension) {
    lngx_dialog(this, "IDD_NAME");
}

QString CReportNameDlg::CompleteName(const QString& name, const QString& extension) {
    if (name.endsWith(extension, Qt::CaseInsensitive))
        return name;
    return name.endsWith(u'.') ? name + extension.mid(1) : name + extension;
}

const char* CReportNameDlg::Refusal(const QString& name, const QString& folder, const QString& extension) {
    static const QString forbidden = QStringLiteral("<>:/\\|?*\"");
    for (const QChar c : name)
        if (forbidden.contains(c) || c.unicode() < 32)
            return "ids_filenr";
    const QString file = CompleteName(name, extension);
    if (file == extension || file.startsWith(u'.'))
        return "ids_filenr";
    if (!folder.isEmpty() && QFileInfo::exists(QDir(folder).filePath(file)))
        return "ids_templateexists";
    return nullptr;
}

void CReportNameDlg::accept() {
    ValidateName();
    if (const char* refusal = Refusal(name(), folder_, extension_)) {
        edit()->setFocus();
        ShowPreferenceMessage(this, lngx_string(refusal));
        return;
    }
    QDialog::accept();
}
