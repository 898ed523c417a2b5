#pragma once
// CReportNameDlg: the name of a template clone. Refuses characters a file name cannot hold and a name
// the template folder already has (after the source's extension is added).

#include "controls/ui/name_dlg.h"

class CReportNameDlg final : public CNameDlg {
    Q_OBJECT
public:
    CReportNameDlg(const QString& folder, const QString& extension, QWidget* parent = nullptr);

    // The name completed with the extension (".docx" or ".xlsx"; "Copy." gives "Copy.docx").
    static QString CompleteName(const QString& name, const QString& extension);
    // Why a name cannot be taken: a translation key, or null when it can.
    static const char* Refusal(const QString& name, const QString& folder, const QString& extension);

    QString fileName() const { return CompleteName(name(), extension_); }

protected:
    void accept() override;

private:
    QString folder_;
    QString extension_;
};
