/*
 * Parses, searches and writes XML parts through pugixml. NextElement is the one stepping routine:
 * the depth check and the descendant search both drive it in a loop and carry the depth along, so
 * neither recurses. Reading runs the depth check before a caller gets the tree. Names are compared
 * from after their first colon, and new children borrow their parent's prefix.
 */
#include "reports/ooxml_nodes.h"

#include <cstring>

namespace {

struct StringWriter final : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

// The element after `node` in document order below `root`, with the change of depth; null at the end.
pugi::xml_node NextElement(pugi::xml_node node, const pugi::xml_node& root, int& depth) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element) {
            ++depth;
            return child;
        }
    // Climbs until an ancestor has a later sibling element, never past `root`. For a holding b and
    // d, with c inside b, the walk from a gives b at depth 1 and c at 2, then climbs to b and
    // returns d at 1.
    for (; node && node != root; node = node.parent(), --depth)
        for (pugi::xml_node sibling = node.next_sibling(); sibling; sibling = sibling.next_sibling())
            if (sibling.type() == pugi::node_element)
                return sibling;
    return {};
}

bool DeeperThan(const pugi::xml_node& root, int limit) {
    int depth = 0;
    for (pugi::xml_node n = NextElement(root, root, depth); n; n = NextElement(n, root, depth))
        if (depth > limit)
            return true;
    return false;
}

} // namespace

XmlPartParse ReadXmlPart(const std::string& bytes, pugi::xml_document& doc) {
    // Whitespace-only text is kept: in a text run it is content.
    const pugi::xml_parse_result result = doc.load_buffer(
        bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_declaration);
    // Empty input ends here too. After an error the document may hold what was parsed before it,
    // so callers must go by the result.
    if (!result)
        return XmlPartParse::Malformed;
    // The document node is depth 0 and the root element 1, so an element at 1000 passes and one at
    // 1001 is refused.
    if (DeeperThan(doc, kMaxXmlPartDepth)) {
        doc.reset();
        return XmlPartParse::TooDeep;
    }
    return XmlPartParse::Parsed;
}

bool ParseXmlPart(const std::string& bytes, pugi::xml_document& doc) {
    return ReadXmlPart(bytes, doc) == XmlPartParse::Parsed;
}

std::string WriteXmlPart(const pugi::xml_document& doc) {
    StringWriter writer;
    // format_raw adds no indentation or line breaks, which would be read back as text because
    // whitespace is kept.
    doc.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return writer.out;
}

const char* LocalName(const pugi::xml_node& node) {
    const char* name = node.name();
    const char* colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

bool IsElement(const pugi::xml_node& node, const char* localName) {
    // Processing instructions have names as well, hence the type test.
    return node.type() == pugi::node_element && std::strcmp(LocalName(node), localName) == 0;
}

std::string PrefixOf(const pugi::xml_node& node) {
    const char* name = node.name();
    const char* colon = std::strchr(name, ':');
    return colon ? std::string(name, std::size_t(colon - name) + 1) : std::string();
}

pugi::xml_node ChildElement(const pugi::xml_node& node, const char* localName) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        if (IsElement(child, localName))
            return child;
    return {};
}

std::vector<pugi::xml_node> DescendantElements(const pugi::xml_node& node, const char* localName) {
    std::vector<pugi::xml_node> out;
    int depth = 0;
    for (pugi::xml_node n = NextElement(node, node, depth); n; n = NextElement(n, node, depth))
        if (std::strcmp(LocalName(n), localName) == 0)
            out.push_back(n);
    return out;
}

pugi::xml_attribute AttributeByLocalName(const pugi::xml_node& node, const char* localName) {
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        const char* name = a.name();
        const char* colon = std::strchr(name, ':');
        if (std::strcmp(colon ? colon + 1 : name, localName) == 0)
            return a;
    }
    return {};
}

pugi::xml_node AddChildElement(pugi::xml_node parent, const char* localName, pugi::xml_node before) {
    const std::string name = PrefixOf(parent) + localName;
    // Under w:p, "r" becomes "w:r". `before` must be a child of `parent`; otherwise pugixml
    // inserts nothing and returns a null node.
    return before ? parent.insert_child_before(name.c_str(), before) : parent.append_child(name.c_str());
}

QString NodeText(const pugi::xml_node& node) {
    // Takes the first text or CDATA child only and does not join later ones; a node without text
    // gives an empty string.
    return QString::fromUtf8(node.text().get());
}

void SetNodeText(pugi::xml_node node, const QString& text) {
    // pugixml escapes < & > and quotes when writing: the text goes in literally.
    node.text().set(text.toUtf8().constData());
}
