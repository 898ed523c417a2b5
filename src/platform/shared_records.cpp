/*
 * Reads and writes text records through one QSettings object, a record's value being addressed as
 * "group/key".
 */
#include "platform/shared_records.h"

#include <QSettings>

SharedRecords::SharedRecords(const QString& organization, const QString& application)
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, organization,
                                            application)) {}

// Defined here because unique_ptr needs the complete QSettings type to delete it, and the header
// only declares it.
SharedRecords::~SharedRecords() = default;

QString SharedRecords::Value(const QString& group, const QString& key) const {
    return settings_->value(group + u'/' + key).toString();
}

bool SharedRecords::HasGroup(const QString& group) const {
    return settings_->childGroups().contains(group);
}

void SharedRecords::Write(const QString& group, const std::vector<std::pair<QString, QString>>& values) {
    // Keys already in the group but not in values keep their old text.
    settings_->beginGroup(group);
    for (const auto& [key, value] : values)
        settings_->setValue(key, value);
    settings_->endGroup();
    settings_->sync();
}

void SharedRecords::RemoveGroup(const QString& group) {
    settings_->remove(group);
    settings_->sync();
}
