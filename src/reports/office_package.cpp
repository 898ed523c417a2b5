/*
 * Wraps a libzip archive whose bytes stay in memory from opening to result. Opening copies the
 * input into a buffer source and takes a second reference on it, so the source survives the
 * archive's closing and can be read back as the new package. Edits go both to libzip and to a map
 * of written parts, which reads consult first, so one edit builds on another. Discard is the
 * common way back to the closed state: opening starts with it, and committing an open archive ends
 * with it.
 */
#include "reports/office_package.h"

#include <QFile>

#include <zip.h>

#include <cstdlib>
#include <cstring>

OfficePackage::~OfficePackage() {
    Discard();
}

namespace {

QString ErrorText(zip_error_t* error) {
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

QString CodeText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // The message belongs to `error`, so it is turned into a QString before zip_error_fini.
    const QString text = ErrorText(&error);
    zip_error_fini(&error);
    return text;
}

// The whole content of a source; false when it cannot be read.
bool ReadSource(zip_source_t* source, std::string* bytes) {
    if (zip_source_is_deleted(source))
        return false; // no entries left: no archive at all
    zip_stat_t st;
    zip_stat_init(&st);
    // The size decides the allocation below, so it must be known and at most 1 << 30 = 1073741824
    // bytes.
    if (zip_source_stat(source, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
        st.size > OfficePackage::kMaxPackageBytes || zip_source_open(source) != 0)
        return false;
    bytes->assign(std::size_t(st.size), '\0');
    std::size_t done = 0;
    while (done < bytes->size()) {
        const zip_int64_t n = zip_source_read(source, bytes->data() + done, bytes->size() - done);
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    zip_source_close(source);
    // After a read that stops early, `bytes` still has its full length with zeros at the end, so
    // only the result tells a whole archive from a cut one.
    return done == bytes->size();
}

} // namespace

bool OfficePackage::Open(const QString& path, QString* why) {
    // The old package goes first, so a failed Open leaves the object closed instead of on its
    // former content.
    Discard();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (why)
            *why = file.errorString();
        return false;
    }
    if (std::size_t(file.size()) > kMaxPackageBytes) {
        if (why)
            *why = CodeText(ZIP_ER_MEMORY);
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (bytes.size() != file.size()) {
        if (why)
            *why = file.errorString();
        return false;
    }
    return OpenBytes(bytes.toStdString(), why);
}

bool OfficePackage::OpenBytes(const std::string& bytes, QString* why) {
    Discard();
    zip_error_t error;
    zip_error_init(&error);
    // libzip frees the copy with the source, but only a non-empty one: an empty file gets a source
    // without a buffer, or the byte allocated for it would leak.
    void* copy = nullptr;
    if (!bytes.empty()) {
        copy = std::malloc(bytes.size());
        if (!copy) {
            if (why)
                *why = CodeText(ZIP_ER_MEMORY);
            return false;
        }
        std::memcpy(copy, bytes.data(), bytes.size());
    }
    zip_source_t* source = zip_source_buffer_create(copy, bytes.size(), copy ? 1 : 0, &error);
    if (!source) {
        std::free(copy);
        if (why)
            *why = ErrorText(&error);
        zip_error_fini(&error);
        return false;
    }
    // A successful open takes over our reference to the source. After a failure it is still ours,
    // so the branch below frees it, and the copy with it.
    archive_ = zip_open_from_source(source, 0, &error);
    if (!archive_) {
        if (why)
            *why = ErrorText(&error);
        zip_error_fini(&error);
        zip_source_free(source);
        return false;
    }
    zip_error_fini(&error);
    zip_source_keep(source); // the archive's closing would free it otherwise
    source_ = source;
    return true;
}

bool OfficePackage::HasPart(const std::string& name) const {
    return archive_ && (written_.count(name) || zip_name_locate(archive_, name.c_str(), 0) >= 0);
}

std::vector<std::string> OfficePackage::PartNames() const {
    std::vector<std::string> names;
    if (!archive_)
        return names;
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    // Deleted entries keep their index and give a null name. Replacing entry 2 of 0 to 4 adds
    // entry 5: the count is 6, but five names come back.
    for (zip_int64_t i = 0; i < count; ++i)
        if (const char* name = zip_get_name(archive_, zip_uint64_t(i), 0))
            names.emplace_back(name);
    return names;
}

std::optional<std::string> OfficePackage::ReadPart(const std::string& name) const {
    if (!archive_)
        return std::nullopt;
    if (const auto it = written_.find(name); it != written_.end())
        return it->second;
    const zip_int64_t index = zip_name_locate(archive_, name.c_str(), 0);
    if (index < 0)
        return std::nullopt;
    zip_stat_t st;
    zip_stat_init(&st);
    // The stated size is checked before anything is allocated: 256 << 20 = 268435456 bytes still
    // passes, one more does not.
    if (zip_stat_index(archive_, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
        st.size > kMaxPartBytes)
        return std::nullopt;
    zip_file_t* file = zip_fopen_index(archive_, zip_uint64_t(index), 0);
    if (!file)
        return std::nullopt;
    std::string bytes(std::size_t(st.size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const zip_int64_t n = zip_fread(file, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    zip_fclose(file);
    // An empty part skips the loop and comes back as an empty string, which callers can tell from
    // the nullopt of a failure.
    if (done != bytes.size())
        return std::nullopt;
    return bytes;
}

bool OfficePackage::WritePart(const std::string& name, std::string bytes) {
    if (!archive_)
        return false;
    // libzip frees the copy once the archive is written or discarded.
    void* copy = std::malloc(bytes.empty() ? 1 : bytes.size());
    // At least one byte is asked for, since malloc(0) may return null and would look like a
    // failure here.
    if (!copy)
        return false;
    std::memcpy(copy, bytes.data(), bytes.size());
    // Made before the old entry is deleted, so running out of memory here leaves the part as it
    // was.
    zip_source_t* source = zip_source_buffer(archive_, copy, bytes.size(), 1);
    if (!source) {
        std::free(copy);
        return false;
    }
    // A replaced part becomes a new entry: libzip keeps an entry's original compression settings when
    // the method stays the same, and its default is the slowest deflate.
    if (const zip_int64_t old = zip_name_locate(archive_, name.c_str(), 0); old >= 0)
        zip_delete(archive_, zip_uint64_t(old));
    const zip_int64_t index =
        zip_file_add(archive_, name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        return false;
    }
    // Fast deflate: a report is written once and opened at once; harder work gains little size.
    zip_set_file_compression(archive_, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
    written_[name] = std::move(bytes);
    return true;
}

bool OfficePackage::Commit(std::string* archive, QString* why) {
    if (!archive_)
        return false;
    written_.clear();
    // Writes the result into source_. On failure the archive stays allocated, so its message is
    // read before Discard destroys it. On success libzip has freed it, and archive_ must be nulled
    // or Discard would release it again.
    if (zip_close(archive_) != 0) {
        if (why)
            *why = QString::fromLocal8Bit(zip_strerror(archive_));
        Discard();
        return false;
    }
    archive_ = nullptr;
    const bool read = ReadSource(source_, archive);
    Discard();
    if (!read && why)
        *why = CodeText(ZIP_ER_READ);
    return read;
}

// Works in any state, also twice in a row: a handle is released only when set, and nulled
// afterwards.
void OfficePackage::Discard() {
    written_.clear();
    if (archive_)
        zip_discard(archive_);
    archive_ = nullptr;
    if (source_)
        zip_source_free(source_);
    source_ = nullptr;
}
