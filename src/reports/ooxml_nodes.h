#pragma once
// Small helpers over pugixml for Office Open XML parts: elements are matched by their local name
// (whatever prefix the producing program chose), new elements take their parent's prefix, and parts
// are parsed and written back without reformatting.

#include <QString>

#include <pugixml.hpp>

#include <string>
#include <vector>

enum class XmlPartParse { Parsed, Malformed, TooDeep };
// Elements nested deeper than this are refused: no template needs them, and some tree operations
// (removing or copying a node) go down a branch recursively.
constexpr int kMaxXmlPartDepth = 1000;

// Parses a part; malformed when it is no well-formed XML, too deep past kMaxXmlPartDepth levels.
XmlPartParse ReadXmlPart(const std::string& bytes, pugi::xml_document& doc);
// ReadXmlPart, true when parsed.
bool ParseXmlPart(const std::string& bytes, pugi::xml_document& doc);
std::string WriteXmlPart(const pugi::xml_document& doc);

// "t" for "w:t".
const char* LocalName(const pugi::xml_node& node);
bool IsElement(const pugi::xml_node& node, const char* localName);
// The prefix of a node's name with its colon ("w:"), empty when it has none.
std::string PrefixOf(const pugi::xml_node& node);
// The first child element of that local name.
pugi::xml_node ChildElement(const pugi::xml_node& node, const char* localName);
// Every descendant element of that local name, in document order (walked without recursion, however
// deep the tree).
std::vector<pugi::xml_node> DescendantElements(const pugi::xml_node& node, const char* localName);
// The attribute of that local name (any prefix).
pugi::xml_attribute AttributeByLocalName(const pugi::xml_node& node, const char* localName);
// A new child element named with the parent's prefix, appended (or put before `before`).
pugi::xml_node AddChildElement(pugi::xml_node parent, const char* localName,
                               pugi::xml_node before = pugi::xml_node());

QString NodeText(const pugi::xml_node& node);
void SetNodeText(pugi::xml_node node, const QString& text);
