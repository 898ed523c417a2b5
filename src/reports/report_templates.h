#pragma once
// The report template store: Word (.docx) and workbook (.xlsx) templates in one flat per-user folder,
// known by file name; the defaults shipped in a folder "mso" beside the program's folder; and which
// template the current-report setting names.

#include <QString>
#include <QStringList>

#include <optional>

enum class TemplateKind { Word, Excel };

// A template's kind by its name alone: ".xlsx" is a workbook, anything else a document.
TemplateKind TemplateKindOf(const QString& name);
const char* TemplateExtension(TemplateKind kind); // ".docx" / ".xlsx"

// The non-hidden templates of a kind in the folder, by file name (sorted without regard to case).
QStringList ListReportTemplates(const QString& folder, TemplateKind kind);
// Document templates, then workbook templates.
QStringList ListAllReportTemplates(const QString& folder);

// The name a shipped default is installed under: its own name, or for "@<hex>.<ext>" the UTF-16LE
// text the hex digits spell, the extension added when that text has none. None for a bad encoding
// and for a name that is no plain file name (a separator, a colon, a NUL, "." or "..").
std::optional<QString> InstalledTemplateName(const QString& shippedName);
// Whether a text can name a file in the template folder (no separators, colon, NUL, "." or "..").
bool IsSafeTemplateName(const QString& name);

enum class InstallMode { MissingOnly, Overwrite };
// Copies the shipped defaults of a kind into the folder; returns how many were copied. MissingOnly
// keeps a template the user already has under that name.
int InstallDefaultReportTemplates(const QString& defaultsFolder, const QString& folder, TemplateKind kind,
                                  InstallMode mode);
// The program's defaults folder: the executable's path without its last two components, then "mso".
QString DefaultTemplatesFolder();

// The template file name a current-report setting names: a missing setting means the product name;
// a name without ".docx"/".xlsx" gets ".docx" ("docx" after a final full stop); an empty setting
// means the first template listed (none when there is none).
std::optional<QString> ResolveTemplateName(const std::optional<QString>& setting, const QString& productName,
                                           const QStringList& templates);
