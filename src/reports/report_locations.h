#pragma once
// Where reports live: the template folder (the per-user data folder) and the folder the finished
// reports are written to, and the current template the settings name.

#include <QString>

#include <optional>

class Profile;

// The per-user data folder, made when missing; empty when it cannot be.
QString ReportTemplateFolder();
// "Reports" inside it.
QString ReportOutputFolder();
// Installs the shipped defaults of both kinds when the folder holds no template at all (start-up,
// and the Report page opening on an empty store); true when it did.
bool InstallDefaultsIntoEmptyStore(const QString& folder);
// The current template's file name: the setting's, or without one the product's template, else the
// first template (the defaults are installed into an empty store first); none when nothing can be
// named.
std::optional<QString> CurrentTemplateName(const Profile& profile, const QString& folder);
