#include "mainframe/ui/help_contents.h"

#include "sdk/lngx/lngx.h"

#include <QDesktopServices>
#include <QDir>
#include <QMessageBox>
#include <QUrl>

namespace {

DocumentOpener& OpenerForTesting() {
    static DocumentOpener opener;
    return opener;
}

bool OpenDocument(const QUrl& url) {
    if (const DocumentOpener& opener = OpenerForTesting())
        return opener(url);
    return QDesktopServices::openUrl(url);
}

} // namespace

void OpenHelpContents(QWidget* parent, const QString& pdf) {
    if (pdf.isEmpty() || OpenDocument(QUrl::fromLocalFile(pdf)))
        return;
    QMessageBox box(QMessageBox::Information, QString(),
                    lngx_format("ids_nopdfviewer", {QDir::toNativeSeparators(pdf)}), QMessageBox::Ok, parent);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.exec();
}

void SetDocumentOpenerForTesting(DocumentOpener opener) {
    OpenerForTesting() = std::move(opener);
}
