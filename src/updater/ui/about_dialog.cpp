/*
 * Builds the About box from the application's identity and handles the step from a pending update
 * to its folder. The constructor composes the lines with the two text functions, keeps pointers to
 * those that can be copied, and installs an event filter through which Ctrl+C puts them on the
 * clipboard. The upgrade button only calls the function it was given; RevealVerifiedSetup stands
 * apart from the dialog and takes its own updater and folder opener.
 */
#include "updater/ui/about_dialog.h"

#include "config/app_identity.h"
#include "sdk/lngx/lngx.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSysInfo>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The first year of the copyright line; the last is the build's.
constexpr int kFirstCopyrightYear = 2020;

// Codes match exactly, in lower case. Others give an empty string, so callers can append the
// result without a test.
QString TrademarkSign(const QString& code) {
    if (code == u"r")
        return lngx_string("ids_rchar");
    if (code == u"tm")
        return lngx_string("ids_tmchar");
    return {};
}

// The layout must already belong to the dialog: adding the label then makes it the dialog's child,
// which the dialog deletes. The returned pointer is for later changes, not for freeing.
QLabel* AddLine(QVBoxLayout* layout, const char* id, const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName(QString::fromLatin1(id));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(label);
    return label;
}

} // namespace

QString AboutNameLine(const AppIdentity& id) {
    if (!id.displayName.isEmpty())
        return id.displayName;
    // Avoids saying a name twice: company "North" with product "North View" gives just "North
    // View" and the product's sign. An empty company name counts as contained too.
    if (id.productName.contains(id.companyName) || id.companyName.contains(id.productName))
        return id.productName + TrademarkSign(id.productTrademark);
    // The arg call with several strings fills every place in one pass, so a "%1" inside a name is
    // not expanded again.
    return QStringLiteral("%1%2 %3%4")
        .arg(id.companyName, TrademarkSign(id.companyTrademark), id.productName,
             TrademarkSign(id.productTrademark));
}

QString AboutCaption(const AppIdentity& id, const QString& languageName) {
    const QString about = lngx_string("ids_about");
    const bool aboutLast = languageName == u"ja";
    QStringList parts;
    // The display name needs the main window flag here, while AboutNameLine takes it whenever it
    // is set.
    if (id.showAppDisplayOnMainWindow && !id.displayName.isEmpty())
        parts = {id.displayName};
    else if (id.showCompanyOnMainWindow)
        parts = {id.companyName, id.productName};
    else
        parts = {id.productName};
    if (aboutLast)
        parts.append(about);
    else
        parts.prepend(about);
    return parts.join(u' ');
}

CAboutDlg::CAboutDlg(const AppIdentity& id, const PendingUpdate& pending, const QString& builtText,
                     std::function<void(QWidget*)> upgrade, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("IDD_ABOUTBOX"));
    setWindowTitle(AboutCaption(id, lngx_current().name));
    auto* layout = new QVBoxLayout(this);
    name_ = AddLine(layout, "1141", AboutNameLine(id));
    version_ =
        AddLine(layout, "1192",
                QStringLiteral("%1: %2, %3")
                    .arg(lngx_string("ids_version"), QSysInfo::buildCpuArchitecture(), id.versionText));
    built_ = AddLine(layout, "1177", QStringLiteral("%1: %2").arg(lngx_string("ids_built"), builtText));
    AddLine(layout, "1202", QStringLiteral("%1: Linux").arg(lngx_string("ids_compatible")));
    // Takes the third field between spaces: "Mar 15 2024" gives "2024". A doubled space counts as
    // an empty field and would shift the result, so builtText needs single spaces.
    const QString year = builtText.section(u' ', 2, 2);
    legal_ =
        AddLine(layout, "1182",
                lngx_format("ids_aboutcopyright",
                            {QStringLiteral("%1-%2").arg(kFirstCopyrightYear).arg(year), id.companyName}));
    // A "0" in either field hides the link. An empty address does not: the text is then shown
    // without being clickable.
    const bool linkHidden = id.linkText == u"0" || id.linkAddress == u"0";
    link_ = AddLine(layout, "1138", id.linkText);
    if (!id.linkAddress.isEmpty() && !linkHidden) {
        link_->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                           .arg(id.linkAddress.toHtmlEscaped(), id.linkText.toHtmlEscaped()));
        // AddLine allows only selection by mouse; without this wider set of flags the link could
        // not be clicked.
        link_->setTextInteractionFlags(Qt::TextBrowserInteraction);
        link_->setOpenExternalLinks(true);
    }
    link_->setVisible(!linkHidden);
    // Kept apart from the label, whose text may be HTML by now. It stays empty for a hidden link,
    // so CopyText leaves that line out.
    if (!linkHidden)
        linkText_ = id.linkText;
    // Both contact lines or neither: one alone would look like a mistake.
    const bool contacts = !id.telephone.isEmpty() && !id.email.isEmpty();
    if (contacts) {
        AddLine(layout, "1178", QStringLiteral("%1: %2").arg(lngx_string("ids_tel"), id.telephone));
        AddLine(layout, "1327", QStringLiteral("%1: %2").arg(lngx_string("ids_email"), id.email));
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    if (!pending.empty() && upgrade) {
        // An ActionRole button neither accepts nor rejects, so the dialog stays open and can serve
        // as parent for what upgrade shows.
        auto* button = buttons->addButton(lngx_string("ids_softwareupgrade"), QDialogButtonBox::ActionRole);
        button->setObjectName(QStringLiteral("1092"));
        connect(button, &QPushButton::clicked, this, [this, upgrade = std::move(upgrade)] { upgrade(this); });
    }
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Key presses go to the focused widget first, so the dialog's own filter would not be enough.
    // This must come after the last widget is added, as findChildren sees only those that exist.
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

QString CAboutDlg::CopyText() const {
    QString text;
    for (const QString& line : {name_->text(), legal_->text(), version_->text(), built_->text(), linkText_})
        if (!line.isEmpty())
            text += line + QStringLiteral("\r\n");
    return text;
}

bool CAboutDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_C && (key->modifiers() & Qt::ControlModifier)) {
            QApplication::clipboard()->setText(CopyText());
            // Returning true stops the event here, so a label with selected text does not replace
            // the clipboard with its selection alone.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void RevealVerifiedSetup(Updater& updater, QWidget* parent,
                         const std::function<bool(const QUrl&)>& showFolder) {
    // Asked anew at the time of the call, so the message and folder rest on this answer and not on
    // an earlier PendingUpdate.
    const PendingUpdate setup = updater.CheckRecordedSetup();
    if (setup.empty()) {
        QMessageBox::warning(parent, parent ? parent->windowTitle() : QString(),
                             lngx_string("ids_upgradegone"));
        return;
    }
    const QFileInfo file(setup.setupPath);
    QMessageBox::information(parent, parent ? parent->windowTitle() : QString(),
                             lngx_format("ids_upgradeready", {setup.version, file.absoluteFilePath()}));
    // The message box blocks until it is closed, so the folder opens after the user has read the
    // path. absolutePath is the containing folder, absoluteFilePath above the setup itself.
    showFolder(QUrl::fromLocalFile(file.absolutePath()));
}
