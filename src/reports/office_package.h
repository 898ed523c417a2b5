#pragma once
// An Office Open XML package (.docx, .xlsx) edited in memory: parts are read by name and replaced or
// added; on Commit libzip writes the new archive into memory, copying every untouched part's
// compressed bytes as they were, and the caller decides where the bytes go. Nothing is written to
// disk while a package is filled, so a crash or a kill then leaves no file behind. Parts and
// packages larger than a sane limit are refused, so a damaged or hostile template cannot make the
// reader allocate without bound.

#include <QString>

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct zip;
struct zip_source;

class OfficePackage {
public:
    OfficePackage() = default;
    ~OfficePackage();
    OfficePackage(const OfficePackage&) = delete;
    OfficePackage& operator=(const OfficePackage&) = delete;

    // Opens a copy of a package file for editing; false with a reason when it cannot be read or is
    // no zip archive. The file itself is never changed.
    bool Open(const QString& path, QString* why);
    // Opens a package from its bytes.
    bool OpenBytes(const std::string& bytes, QString* why);
    bool IsOpen() const { return archive_ != nullptr; }

    bool HasPart(const std::string& name) const;
    std::vector<std::string> PartNames() const;
    // The part's bytes; none when it is missing, too large or unreadable.
    std::optional<std::string> ReadPart(const std::string& name) const;
    // Replaces or adds a part; the bytes are written on Commit.
    bool WritePart(const std::string& name, std::string bytes);

    // Writes the changed archive into `archive` and closes the package; false with a reason when it
    // could not be made.
    bool Commit(std::string* archive, QString* why);
    // Closes without writing.
    void Discard();

    static constexpr std::size_t kMaxPartBytes = std::size_t(256) << 20;
    static constexpr std::size_t kMaxPackageBytes = std::size_t(1) << 30;

private:
    zip* archive_ = nullptr;
    zip_source* source_ = nullptr; // the archive's bytes, kept past closing to read the result
    // Parts written since opening: libzip cannot read back a replaced entry before the archive is
    // written.
    std::map<std::string, std::string> written_;
};
