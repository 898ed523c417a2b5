/*
 * Stores four values per product in a group of the shared records and hands them back only when
 * all of them pass the reader's checks; writing checks nothing. The store is opened anew for each
 * call, so no state is held here in between.
 */
#include "updater/update_record.h"

#include "platform/shared_records.h"
#include "updater/update_manifest.h"

namespace {

constexpr qsizetype kMaxVersionChars = 31;
constexpr qsizetype kMaxSetupChars = 259;

SharedRecords OpenRecords() {
    return SharedRecords(QStringLiteral("Karvell"), QStringLiteral("kvrenew"));
}

} // namespace

std::optional<UpdateRecord> ReadUpdateRecord(const QString& product) {
    const SharedRecords records = OpenRecords();
    UpdateRecord r;
    r.version = records.Value(product, QStringLiteral("version"));
    r.md5 = records.Value(product, QStringLiteral("md5"));
    r.setup = records.Value(product, QStringLiteral("setup"));
    bool timeOk = false;
    const qlonglong time = records.Value(product, QStringLiteral("time")).toLongLong(&timeOk);
    // IsPlainFileName also refuses an empty name. The digest is tested for length alone;
    // SetupVerifies parses its digits. The upper bound on time keeps the cast to 32 bits below
    // from wrapping.
    if (r.version.isEmpty() || r.version.size() > kMaxVersionChars || r.md5.size() != 32 ||
        r.setup.size() > kMaxSetupChars || !IsPlainFileName(r.setup) || !timeOk || time < 0 ||
        time > qlonglong(UINT32_MAX))
        return std::nullopt;
    r.time = std::uint32_t(time);
    return r;
}

// Lets CheckRecord also clear a record that ReadUpdateRecord refuses as malformed.
bool HasUpdateRecord(const QString& product) {
    return OpenRecords().HasGroup(product);
}

void WriteUpdateRecord(const QString& product, const UpdateRecord& record) {
    OpenRecords().Write(product, {{QStringLiteral("version"), record.version},
                                  {QStringLiteral("md5"), record.md5},
                                  {QStringLiteral("setup"), record.setup},
                                  {QStringLiteral("time"), QString::number(record.time)}});
}

void ClearUpdateRecord(const QString& product) {
    OpenRecords().RemoveGroup(product);
}
