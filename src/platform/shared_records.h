#pragma once
// Records that every program of a company shares (the updater's record of downloaded setups): an INI
// file of their own in the user's configuration folder, one group a record, text values. The
// program's own settings go through the settings table instead.

#include <QString>

#include <memory>
#include <utility>
#include <vector>

class QSettings;

class SharedRecords {
public:
    SharedRecords(const QString& organization, const QString& application);
    ~SharedRecords();
    SharedRecords(const SharedRecords&) = delete;
    SharedRecords& operator=(const SharedRecords&) = delete;

    // Empty when the group or the key is missing.
    QString Value(const QString& group, const QString& key) const;
    bool HasGroup(const QString& group) const;
    // Writes the values into the group and flushes the file.
    void Write(const QString& group, const std::vector<std::pair<QString, QString>>& values);
    void RemoveGroup(const QString& group);

private:
    std::unique_ptr<QSettings> settings_;
};
