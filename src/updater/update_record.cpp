#include "updater/update_record.h"

#include "updater/update_manifest.h"

#include <QSettings>

#include <memory>

namespace {

constexpr qsizetype kMaxVersionChars = 31;
constexpr qsizetype kMaxSetupChars = 259;

std::unique_ptr<QSettings> OpenRecords() {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Karvell"),
                                       QStringLiteral("kvrenew"));
}

} // namespace

std::optional<UpdateRecord> ReadUpdateRecord(const QString& product) {
    const auto records = OpenRecords();
    records->beginGroup(product);
    UpdateRecord r;
    r.version = records->value(QStringLiteral("version")).toString();
    r.md5 = records->value(QStringLiteral("md5")).toString();
    r.setup = records->value(QStringLiteral("setup")).toString();
    bool timeOk = false;
    const qlonglong time = records->value(QStringLiteral("time")).toLongLong(&timeOk);
    if (r.version.isEmpty() || r.version.size() > kMaxVersionChars || r.md5.size() != 32 ||
        r.setup.size() > kMaxSetupChars || !IsPlainFileName(r.setup) || !timeOk || time < 0 ||
        time > qlonglong(UINT32_MAX))
        return std::nullopt;
    r.time = std::uint32_t(time);
    return r;
}

bool HasUpdateRecord(const QString& product) {
    const auto records = OpenRecords();
    return records->childGroups().contains(product);
}

void WriteUpdateRecord(const QString& product, const UpdateRecord& record) {
    const auto records = OpenRecords();
    records->beginGroup(product);
    records->setValue(QStringLiteral("version"), record.version);
    records->setValue(QStringLiteral("md5"), record.md5);
    records->setValue(QStringLiteral("setup"), record.setup);
    records->setValue(QStringLiteral("time"), qulonglong(record.time));
    records->endGroup();
    records->sync();
}

void ClearUpdateRecord(const QString& product) {
    const auto records = OpenRecords();
    records->remove(product);
    records->sync();
}
