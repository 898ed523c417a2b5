/*
 * Turns the manifest's bytes into the whole setup and at most one patch for the running version.
 * Setup names are checked before they leave the parser, because the updater joins them to both a
 * folder path and an address. A refusal returns nothing and puts its reason in why.
 */
#include "updater/update_manifest.h"

#include "updater/version_rules.h"

#include <pugixml.hpp>

namespace {

constexpr qsizetype kDigestChars = 32;

// An absent attribute reads as empty text, so one test for emptiness covers both cases.
QString Attribute(const pugi::xml_node& node, const char* name) {
    return QString::fromUtf8(node.attribute(name).value());
}

} // namespace

bool IsPlainFileName(const QString& name) {
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    for (const QChar c : name)
        if (c == u'/' || c == u'\\' || c == u'\0')
            return false;
    return true;
}

// "a/b/list.xml" with "new.run" gives "a/b/new.run"; without a slash lastIndexOf gives -1, left(0)
// is empty and the bare name comes back.
QString AddressBesideManifest(const QString& manifestUrl, const QString& fileName) {
    return manifestUrl.left(manifestUrl.lastIndexOf(u'/') + 1) + fileName;
}

std::optional<UpdateManifest> ParseUpdateManifest(std::span<const std::uint8_t> bytes,
                                                  const QString& currentVersion, QString* why) {
    auto refuse = [why](const QString& text) -> std::optional<UpdateManifest> {
        if (why)
            *why = text;
        return std::nullopt;
    };
    pugi::xml_document doc;
    // No entity or DOCTYPE processing reaches outside the bytes: pugixml never loads external files.
    const pugi::xml_parse_result parsed =
        doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default & ~pugi::parse_doctype);
    if (!parsed)
        return refuse(QStringLiteral("failed to load xml: %1").arg(QString::fromUtf8(parsed.description())));
    const pugi::xml_node root = doc.child("version");
    if (!root)
        return refuse(QStringLiteral("no version element"));
    UpdateManifest m;
    m.newVersion = Attribute(root, "ver");
    m.wholeMd5 = Attribute(root, "md5");
    m.wholeSetup = Attribute(root, "setup");
    // Only the digest's length is tested here; whether it is hexadecimal shows when DownloadSetup
    // parses it.
    if (m.newVersion.isEmpty() || m.wholeMd5.size() != kDigestChars || m.wholeSetup.isEmpty())
        return refuse(QStringLiteral("error, newver = %1, wholesetup = %2").arg(m.newVersion, m.wholeSetup));
    if (!IsPlainFileName(m.wholeSetup))
        return refuse(QStringLiteral("setup name refused: %1").arg(m.wholeSetup));
    // Every child is looked at; the last one that fits the running version wins.
    for (const pugi::xml_node child : root.children()) {
        if (child.type() != pugi::node_element || !child.first_attribute())
            continue;
        const QString pattern = Attribute(child, "ver");
        const QString md5 = Attribute(child, "md5");
        // The setup attribute must be present but may be empty: an empty one in a later matching
        // child withdraws an earlier patch, so the whole setup is used.
        if (pattern.isEmpty() || !VersionPatternMatch(pattern, currentVersion) ||
            md5.size() != kDigestChars || !child.attribute("setup"))
            continue;
        const QString setup = Attribute(child, "setup");
        // One bad name in a matching child refuses the whole manifest; children that do not match
        // were skipped above.
        if (!setup.isEmpty() && !IsPlainFileName(setup))
            return refuse(QStringLiteral("setup name refused: %1").arg(setup));
        m.patchSetup = setup;
        m.patchMd5 = setup.isEmpty() ? QString() : md5;
    }
    return m;
}
