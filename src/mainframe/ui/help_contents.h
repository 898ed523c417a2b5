#pragma once
// Help > Help Contents (F1): the user manual in the desktop's PDF viewer, or, where no program
// here opens PDF files, a message that says so and where the manual lies.

#include <QString>

#include <functional>

class QUrl;
class QWidget;

// Hands a file to the program the desktop opens it with; false when none was started.
using DocumentOpener = std::function<bool(const QUrl&)>;

// Opens the manual at `pdf`; when nothing opens it, an information box names its path as
// selectable text, to be opened by hand or copied.
void OpenHelpContents(QWidget* parent, const QString& pdf);

// Tests stand in for the desktop (null: the desktop again).
void SetDocumentOpenerForTesting(DocumentOpener opener);
