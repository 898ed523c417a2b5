#pragma once
// An Office Open XML package (.docx, .xlsx) opened in place: parts are read by name and replaced or
// added; on Commit libzip rewrites the archive, copying every untouched part's compressed bytes as
// they were. Parts larger than a sane limit are refused, so a damaged or hostile template cannot
// make the reader allocate without bound.

#include <QString>

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct zip;

class OfficePackage {
public:
    OfficePackage() = default;
    ~OfficePackage();
    OfficePackage(const OfficePackage&) = delete;
    OfficePackage& operator=(const OfficePackage&) = delete;

    // Opens an existing package for editing; false with a reason when it is no zip archive.
    bool Open(const QString& path, QString* why);
    bool IsOpen() const { return archive_ != nullptr; }

    bool HasPart(const std::string& name) const;
    std::vector<std::string> PartNames() const;
    // The part's bytes; none when it is missing, too large or unreadable.
    std::optional<std::string> ReadPart(const std::string& name) const;
    // Replaces or adds a part; the bytes are written on Commit.
    bool WritePart(const std::string& name, std::string bytes);

    // Writes the changes and closes the package; false with a reason when the archive could not be
    // written (the file on disk is then left as it was).
    bool Commit(QString* why);
    // Closes without writing.
    void Discard();

    static constexpr std::size_t kMaxPartBytes = std::size_t(256) << 20;

private:
    zip* archive_ = nullptr;
    // Parts written since opening: libzip cannot read back a replaced entry before the archive is
    // written.
    std::map<std::string, std::string> written_;
};
