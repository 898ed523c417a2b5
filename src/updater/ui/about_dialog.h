#pragma once
// The About box: the deployment's identity (name, version, build, link, telephone and e-mail), a
// copyright line, and "Software upgrade" when a verified setup is waiting. Ctrl+C copies its texts.

#include "updater/updater.h"

#include <QDesktopServices>
#include <QDialog>
#include <QUrl>

#include <functional>

struct AppIdentity;
class QLabel;

class CAboutDlg : public QDialog {
public:
    // builtText: when the program was built, as the About box shows it. upgrade runs when "Software
    // upgrade" is pressed; the button shows only for a pending setup.
    CAboutDlg(const AppIdentity& identity, const PendingUpdate& pending, const QString& builtText,
              std::function<void(QWidget*)> upgrade, QWidget* parent = nullptr);

    // The texts Ctrl+C puts on the clipboard, each line ending in "\r\n".
    QString CopyText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString linkText_; // the link's words, empty when it is hidden
    QLabel* name_ = nullptr;
    QLabel* built_ = nullptr;
    QLabel* version_ = nullptr;
    QLabel* legal_ = nullptr;
    QLabel* link_ = nullptr;
};

// The name line: the display name, else product (and company when neither contains the other) with
// their trademark signs.
QString AboutNameLine(const AppIdentity& identity);
// The caption; the about word goes last for a Japanese translation.
QString AboutCaption(const AppIdentity& identity, const QString& languageName);

// What "Software upgrade" does on this system: checks the recorded setup again and, when it still
// verifies, names it and shows it in the file manager (a setup for another system cannot run here).
// showFolder opens a folder in the file manager (tests catch it).
void RevealVerifiedSetup(Updater& updater, QWidget* parent,
                         const std::function<bool(const QUrl&)>& showFolder = &QDesktopServices::openUrl);
