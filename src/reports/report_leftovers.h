#pragma once
// The measurement placeholders a filled report still holds: {{MT}} and {{MH}} where no table was
// filled, and cell placeholders {{MT.t.r.c}} that address no cell. The user is told of them, so
// that a report never keeps a raw placeholder unremarked.

#include <QString>
#include <QStringList>

#include <pugixml.hpp>

// Whether a placeholder's inner text ("MT", "MH", "MT.1.-1.2") is one of the measurement table's.
bool IsTablePlaceholder(const QString& inner);
// Adds the table placeholders of a Word part (document, header, footer) to `found`, each once.
void AddTablePlaceholdersOfWordPart(pugi::xml_document& part, QStringList& found);
// Adds the table placeholders in a text (a cell's) to `found`, each once.
void AddTablePlaceholdersOfText(const QString& text, QStringList& found);
