/*
 * Loads the start-up configuration into an AppIdentity. LoadStartupConfiguration finds the
 * configuration file and the key record, LoadExmlFile reads the bytes, DecodeExmlFile opens the
 * RSA blocks, and ParseExmlDocument reads the XML into a copy that replaces the identity only on
 * success. Each stage returns an ExmlResult whose message is empty on success, and the first
 * failure ends the load. ApplyIdentityDefaults is a separate step for afterwards, since it fills
 * only fields that are still empty.
 */
#include "config/exml_file.h"

#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <cstring>

namespace {

struct UiStyleName {
    const char* name;
    int style;
};
// Names are compared exactly, in lower case; the number beside each is what defaultUiStyle
// receives.
constexpr std::array<UiStyleName, 11> kUiStyles{{{"windows", 0},
                                                 {"windows7", 1},
                                                 {"vs2008", 2},
                                                 {"lunablue", 3},
                                                 {"obsidianblack", 4},
                                                 {"aqua", 5},
                                                 {"silver", 6},
                                                 {"vs2005", 7},
                                                 {"office2003", 8},
                                                 {"officexp", 9},
                                                 {"vs97", 10}}};

// Defaults of our own for what the file leaves out.
constexpr char kDefaultProductName[] = "Lumivora";
constexpr char kDefaultAstronomyProductName[] = "Lumivora Astro";
constexpr char kDefaultCompanyName[] = "Scope Imaging";
constexpr char kDefaultLink[] = "https://www.example.com/";

QString AttributeText(const pugi::xml_node& node, const char* name) {
    // A missing attribute gives a null string and an empty one an empty string; callers here test
    // isEmpty, which treats both alike.
    const pugi::xml_attribute attribute = node.attribute(name);
    return attribute ? QString::fromUtf8(attribute.value()) : QString();
}

// Text attributes replace the field only when they are present and not empty.
void TakeText(const pugi::xml_node& node, const char* name, QString& field) {
    if (QString text = AttributeText(node, name); !text.isEmpty())
        field = std::move(text);
}

// Device flags are case-sensitive, unlike the root and oem booleans.
bool DeviceFlag(const pugi::xml_node& node, const char* name) {
    // pugixml returns an empty string for a missing attribute, so the comparison needs no null
    // check. Only the exact text "true" counts: "True" and "1" give false here, although
    // ReadExmlBoolAttribute accepts them.
    return std::strcmp(node.attribute(name).value(), "true") == 0;
}

// A well-formed document has exactly one element at its top and no text beside it.
bool HasSingleRootElement(const pugi::xml_document& document) {
    // Counting goes on past the first element so that a second one is noticed; comments and other
    // node kinds are passed over.
    int elements = 0;
    for (const pugi::xml_node& child : document.children()) {
        if (child.type() == pugi::node_element)
            ++elements;
        else if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            return false;
    }
    return elements == 1;
}

} // namespace

// On failure the path still matters: it is cleared when the executable's path is unknown, and
// otherwise names the file that would be expected beside the executable.
bool FindCompanionFile(QString& path, const QString& extension) {
    const QString executable = ExecutablePath();
    if (executable.isEmpty()) {
        path.clear();
        return false;
    }
    // The name the program was started under comes first. The executable's own name is added only
    // when it differs, so no folder is searched twice for the same file.
    QStringList names{ExecutableBaseName() + extension};
    if (const QString own = ExecutableFileBaseName() + extension; own != names.front())
        names.append(own);
    const QStringList folders = ProgramDataFolders();
    // Names form the outer loop, so a file under the start-up name in the last folder still wins
    // over one under the executable's own name in the first folder.
    for (const QString& name : names) {
        for (const QString& folder : folders) {
            const QString candidate = QDir(folder).filePath(name);
            if (QFileInfo(candidate).isFile()) {
                path = candidate;
                return true;
            }
        }
    }
    // The last entry is the executable's own name when the two differ, and the only name
    // otherwise.
    path = QFileInfo(executable).absoluteDir().absoluteFilePath(names.back());
    return false;
}

// Blocks are opened in file order and their payloads laid end to end. With three blocks holding
// 117, 117 and 40 bytes, the 384-byte buffer is written at 0, 117 and 234, then cut to 274.
std::optional<std::vector<std::uint8_t>> DecodeExmlFile(std::span<const std::uint8_t> data,
                                                        std::span<const std::uint8_t> keyRecord) {
    if (data.empty() || data.size() % kExmlBlockSize != 0 || keyRecord.size() != kRsaKeyRecordSize)
        return std::nullopt;
    // Payloads are never longer than their blocks, so the input's length always suffices.
    std::vector<std::uint8_t> decoded(data.size());
    // Counts the payload bytes written so far. It never passes offset, so the rest of the buffer
    // has room for at least one whole block.
    std::size_t used = 0;
    for (std::size_t offset = 0; offset < data.size(); offset += kExmlBlockSize) {
        std::size_t length = 0;
        const int status = RsaPublicDecrypt(std::span(decoded).subspan(used), length,
                                            data.subspan(offset, kExmlBlockSize), keyRecord);
        // One bad block discards everything, so a partly decoded document never reaches the
        // parser.
        if (status != kRsaOk)
            return std::nullopt;
        used += length;
    }
    decoded.resize(used);
    return decoded;
}

void ReadExmlBoolAttribute(const pugi::xml_node& node, const char* name, bool& flag) {
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute)
        return;
    const QString text = QString::fromUtf8(attribute.value());
    // Any other text, "false" and "0" included, leaves the flag as it was, so a flag that is
    // already true cannot be switched off from the file.
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1"))
        flag = true;
}

// Absent or empty attributes keep the current value, so with several oem elements the last
// non-empty text wins for each field.
void ReadExmlOem(AppIdentity& identity, const pugi::xml_node& oem) {
    TakeText(oem, "app", identity.productName);
    TakeText(oem, "appdisplay", identity.displayName);
    TakeText(oem, "company", identity.companyName);
    TakeText(oem, "url", identity.linkAddress);
    TakeText(oem, "display", identity.linkText);
    TakeText(oem, "ver", identity.versionPrefix);
    TakeText(oem, "orvinex", identity.usbSdkFile);
    if (const QString prefix = AttributeText(oem, "prefix"); !prefix.isEmpty())
        identity.usbSdkPrefix = prefix.toLocal8Bit();
    TakeText(oem, "orvipan", identity.networkSdkFile);
    TakeText(oem, "tel", identity.telephone);
    TakeText(oem, "email", identity.email);
    TakeText(oem, "apptmr", identity.productTrademark);
    TakeText(oem, "companytmr", identity.companyTrademark);
    if (const pugi::xml_attribute style = oem.attribute("uistyle")) {
        // An unknown style name matches no entry and keeps the style already set.
        for (const UiStyleName& entry : kUiStyles) {
            if (std::strcmp(style.value(), entry.name) == 0)
                identity.defaultUiStyle = entry.style;
        }
    }
    ReadExmlBoolAttribute(oem, "showcompanyonmainwindow", identity.showCompanyOnMainWindow);
    ReadExmlBoolAttribute(oem, "showappdisplayonmainwindow", identity.showAppDisplayOnMainWindow);
    TakeText(oem, "camerasidebar", identity.cameraSideBar);
}

// Entries are appended in document order, and several lists add up. The element's own name is not
// checked; having a pidvid is what makes it a device.
void ReadExmlDevices(AppIdentity& identity, const pugi::xml_node& wdmdshow) {
    for (const pugi::xml_node& child : wdmdshow.children()) {
        if (child.type() != pugi::node_element)
            continue;
        ExmlDevice device;
        device.pidvid = AttributeText(child, "pidvid");
        // The fragment is matched as a substring, and an empty one would match every device path.
        if (device.pidvid.isEmpty())
            continue;
        device.name = AttributeText(child, "name");
        device.trigger = DeviceFlag(child, "trigger");
        device.stillmatch = DeviceFlag(child, "stillmatch");
        device.fbs = DeviceFlag(child, "fbs");
        device.nxp = DeviceFlag(child, "nxp");
        device.sam = DeviceFlag(child, "sam");
        device.retry = DeviceFlag(child, "retry");
        identity.devices.push_back(std::move(device));
    }
}

// Needs astronomyMode already read from the root, because in that mode the device list is skipped.
// Element names are case-sensitive.
void ReadExmlChildren(AppIdentity& identity, const pugi::xml_node& root) {
    for (const pugi::xml_node& child : root.children()) {
        if (child.type() != pugi::node_element)
            continue;
        const char* name = child.name();
        if (std::strcmp(name, "oem") == 0)
            ReadExmlOem(identity, child);
        else if (std::strcmp(name, "wdmdshow") == 0 && !identity.astronomyMode)
            ReadExmlDevices(identity, child);
        // "unit" and anything else: accepted and ignored.
    }
    // A link given without its own text shows the address.
    if (identity.linkText.isEmpty())
        identity.linkText = identity.linkAddress;
}

ExmlResult ParseExmlDocument(std::span<const std::uint8_t> text, AppIdentity& identity) {
    pugi::xml_document document;
    // The parser takes the encoding from the text itself; pugixml never fetches external entities.
    const pugi::xml_parse_result parsed =
        document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
    // Malformed XML and a document without exactly one top element share the same message.
    if (!parsed || !HasSingleRootElement(document))
        return ExmlResult::Failure(exmltext::kParseFailed);

    // Well-formed XML under another root name is reported as bad syntax, not as a parse failure.
    const pugi::xml_node root = document.child("lumivora");
    if (!root)
        return ExmlResult::Failure(exmltext::kBadSyntax);
    const pugi::xml_attribute version = root.attribute("version");
    // The version is compared as text, so "2.0" is refused.
    if (!version || QString::fromUtf8(version.value()).compare(QLatin1String("2"), Qt::CaseInsensitive) != 0)
        return ExmlResult::Failure(exmltext::kBadVersion);

    // Work on a copy so that a failure never leaves a partial configuration behind.
    AppIdentity result = identity;
    // The root flags come before the children, since ReadExmlChildren looks at astronomyMode.
    ReadExmlBoolAttribute(root, "ascom", result.astronomyMode);
    ReadExmlBoolAttribute(root, "orvipan", result.networkCameras);
    ReadExmlBoolAttribute(root, "rtpoverrtsp", result.rtpOverRtsp);
    // Assigned directly, unlike the oem texts: a missing attribute clears an earlier value.
    result.updateSource = AttributeText(root, "kvrenew");
    ReadExmlChildren(result, root);
    identity = std::move(result);
    return ExmlResult::Success();
}

ExmlResult LoadExmlFile(const QString& path, const RsaKeyRecord& keyRecord, AppIdentity& identity) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ExmlResult::Failure(exmltext::kCannotOpen);
    const qint64 size = file.size();
    // An empty file is refused here, before the buffer is allocated; exactly 1048576 bytes is
    // still accepted.
    if (size <= 0 || size > qint64(kExmlMaxFileSize))
        return ExmlResult::Failure(exmltext::kCorrupted);
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(size));
    // A short read is a failure too, as the buffer would end in zero bytes that were never in the
    // file.
    if (file.read(reinterpret_cast<char*>(raw.data()), size) != size)
        return ExmlResult::Failure(exmltext::kReadFailed);
    file.close();

    const auto decoded = DecodeExmlFile(raw, keyRecord);
    // Blocks can all open and still carry no payload; that counts as corrupted as well.
    if (!decoded || decoded->empty())
        return ExmlResult::Failure(exmltext::kCorrupted);
    return ParseExmlDocument(*decoded, identity);
}

ExmlResult LoadKeyRecordFile(RsaKeyRecord& keyRecord) {
    // Without a usable key the configuration file cannot be opened: the same start-up failure as a
    // damaged file.
    QString path;
    if (!FindCompanionFile(path, QStringLiteral(".key")))
        return ExmlResult::Failure(exmltext::kCorrupted);
    QFile file(path);
    // The record has a fixed length, so a file that is longer or shorter is refused before
    // reading.
    if (!file.open(QIODevice::ReadOnly) || file.size() != qint64(keyRecord.size()))
        return ExmlResult::Failure(exmltext::kCorrupted);
    // Read into a local record so that the caller's key changes only when all checks have passed.
    RsaKeyRecord record{};
    if (file.read(reinterpret_cast<char*>(record.data()), qint64(record.size())) != qint64(record.size()))
        return ExmlResult::Failure(exmltext::kCorrupted);
    // The first four bytes hold the modulus length in bits, lowest byte first: 00 04 00 00 is 4 <<
    // 8, or 1024.
    const std::uint32_t bits = std::uint32_t(record[0]) | (std::uint32_t(record[1]) << 8) |
                               (std::uint32_t(record[2]) << 16) | (std::uint32_t(record[3]) << 24);
    if (bits == 0 || bits > kRsaMaxModulusBits)
        return ExmlResult::Failure(exmltext::kCorrupted);
    keyRecord = record;
    return ExmlResult::Success();
}

ExmlResult LoadStartupConfiguration(AppIdentity& identity) {
    QString path;
    // Looked up before the key, so when both files are missing the message is the one for the
    // configuration file.
    if (!FindCompanionFile(path, QStringLiteral(".exml")))
        return ExmlResult::Failure(exmltext::kNotFound);
    RsaKeyRecord keyRecord{};
    if (ExmlResult key = LoadKeyRecordFile(keyRecord); !key.ok())
        return key;
    return LoadExmlFile(path, keyRecord, identity);
}

// Call this after loading: it fills only empty fields, and the default product name depends on
// astronomyMode. The version text is the exception, being rebuilt on each call.
void ApplyIdentityDefaults(AppIdentity& identity, int versionMajor, int versionMinor, int build,
                           const QString& dateText) {
    if (identity.productName.isEmpty())
        identity.productName =
            QString::fromLatin1(identity.astronomyMode ? kDefaultAstronomyProductName : kDefaultProductName);
    // A prefix from the file replaces both major and minor: prefix "5.1" with build 300 gives
    // "5.1.300." followed by the date text. All parts go to arg in one call, so a percent sign
    // inside the prefix is not taken for a placeholder.
    if (!identity.versionPrefix.isEmpty())
        identity.versionText =
            QStringLiteral("%1.%2.%3").arg(identity.versionPrefix, QString::number(build), dateText);
    else
        identity.versionText = QStringLiteral("%1.%2.%3.%4")
                                   .arg(QString::number(versionMajor), QString::number(versionMinor),
                                        QString::number(build), dateText);
    if (identity.companyName.isEmpty())
        identity.companyName = QString::fromLatin1(kDefaultCompanyName);
    if (identity.linkAddress.isEmpty())
        identity.linkAddress = QString::fromLatin1(kDefaultLink);
    // ReadExmlChildren has already copied a given address into an empty link text, so after a load
    // this applies only when the file gave neither.
    if (identity.linkText.isEmpty())
        identity.linkText = QString::fromLatin1(kDefaultLink);
    if (identity.usbSdkFile.isEmpty())
        identity.usbSdkFile = QStringLiteral("orvinex.dll");
    if (identity.usbSdkPrefix.isEmpty())
        identity.usbSdkPrefix = QByteArrayLiteral("Orvinex");
    if (identity.networkSdkFile.isEmpty())
        identity.networkSdkFile = QStringLiteral("orvipan.dll");
}
