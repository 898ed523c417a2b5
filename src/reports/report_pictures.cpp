/*
 * Puts report images into a package by rewriting the XML of its pictures. PlaceWordPictures and
 * PlaceExcelPictures each parse the part that holds the pictures, collect Placeholder records
 * pointing into that tree and pass them to PlaceChosenImages, which stores a chosen image through
 * MediaWriter and then redirects the picture with Repoint. The changed tree and the new
 * relationships stay in memory until the end, when MediaWriter::Finish writes the relationships
 * and the content type, and the part itself follows. When no image was placed, nothing is written
 * back.
 */
#include "reports/report_pictures.h"

#include "reports/ooxml_nodes.h"

#include <QBuffer>
#include <QRegularExpression>

#include <cmath>
#include <cstdlib>
#include <set>

namespace {

constexpr char kImageRelationship[] =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";

// Keeps the trailing slash, so that folder and file name can simply be joined; a part at the
// package root gives an empty string.
std::string DirectoryOf(const std::string& part) {
    const std::size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

std::string PngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return bytes.toStdString();
}

// The relationships of one part and the media it gains.
class MediaWriter {
public:
    // The package is held by reference and must outlive the writer. A part may have no
    // relationships yet, so an empty root element is made for Add to append to.
    MediaWriter(OfficePackage& package, std::string part, std::string mediaFolder)
        : package_(package), part_(std::move(part)), mediaFolder_(std::move(mediaFolder)) {
        const std::optional<std::string> bytes = package_.ReadPart(RelationshipsPartOf(part_));
        if (!bytes || !ParseXmlPart(*bytes, rels_)) {
            rels_.reset();
            rels_.append_child("Relationships").append_attribute("xmlns") =
                "http://schemas.openxmlformats.org/package/2006/relationships";
        }
    }

    // Writes the image as a new media part and relates it; the relationship id, empty on failure.
    std::string Add(const QImage& image) {
        // The image is encoded before anything is written, so one that cannot be saved as PNG
        // leaves the package and the relationships untouched.
        std::string png = PngBytes(image);
        if (png.empty())
            return {};
        std::string name;
        // Takes the first free number: with report_image1.png already in the package, the new part
        // is report_image2.png.
        for (int n = 1;; ++n) {
            name = mediaFolder_ + "report_image" + std::to_string(n) + ".png";
            if (!package_.HasPart(name) && !written_.count(name))
                break;
        }
        if (!package_.WritePart(name, std::move(png)))
            return {};
        written_.insert(name);
        pugi::xml_node root = rels_.document_element();
        std::string id;
        // Ids must be unique within one relationships part; those appended by earlier calls are
        // already in the tree and so are counted too.
        for (int n = 1;; ++n) {
            id = "rIdReport" + std::to_string(n);
            if (!root.find_child_by_attribute("Id", id.c_str()))
                break;
        }
        pugi::xml_node rel = AddChildElement(root, "Relationship");
        rel.append_attribute("Id") = id.c_str();
        rel.append_attribute("Type") = kImageRelationship;
        rel.append_attribute("Target") = RelativeTarget(name).c_str();
        added_ = true;
        return id;
    }

    // To be called after the last Add: until then the new relationships exist only in memory, and
    // the ids handed out would lead nowhere in the package. With nothing added, neither part is
    // rewritten.
    bool Finish() {
        if (!added_)
            return true;
        return package_.WritePart(RelationshipsPartOf(part_), WriteXmlPart(rels_)) && EnsurePngContentType();
    }

private:
    // A folder that contains the media is cut off, so word/media/x.png becomes media/x.png for
    // word/document.xml. Otherwise a leading slash makes the target absolute, as /xl/media/x.png
    // for a part in xl/drawings.
    std::string RelativeTarget(const std::string& media) const {
        // Media sit beside or below the part's folder's parent: "../media/x.png" or "media/x.png".
        const std::string dir = DirectoryOf(part_);
        if (media.compare(0, dir.size(), dir) == 0)
            return media.substr(dir.size());
        return "/" + media;
    }

    // A package must state a content type for its parts, and one Default entry for the extension
    // covers all the new images at once. Case is ignored, since an entry for png beside one for
    // PNG would be a duplicate.
    bool EnsurePngContentType() {
        const std::string partName = "[Content_Types].xml";
        pugi::xml_document types;
        const std::optional<std::string> bytes = package_.ReadPart(partName);
        if (!bytes || !ParseXmlPart(*bytes, types))
            return false;
        pugi::xml_node root = types.document_element();
        for (pugi::xml_node d = root.first_child(); d; d = d.next_sibling())
            if (IsElement(d, "Default") && QString::fromUtf8(d.attribute("Extension").value())
                                                   .compare(QStringLiteral("png"), Qt::CaseInsensitive) == 0)
                return true;
        pugi::xml_node d = AddChildElement(root, "Default", root.first_child());
        d.append_attribute("Extension") = "png";
        d.append_attribute("ContentType") = "image/png";
        return package_.WritePart(partName, WriteXmlPart(types));
    }

    OfficePackage& package_;
    std::string part_;
    std::string mediaFolder_;
    pugi::xml_document rels_;
    std::set<std::string> written_;
    bool added_ = false;
};

// The nodes are handles into the parsed part, valid only while its document lives. The size is the
// one the template gave, read before any change.
struct Placeholder {
    pugi::xml_node container; // wp:inline / wp:anchor, or the spreadsheet anchor
    pugi::xml_node picture;   // pic:pic or xdr:pic
    pugi::xml_node nameProps; // wp:docPr or xdr:cNvPr
    unsigned number = 0;
    long long width = 0, height = 0; // EMU
};

// A missing node, a missing attribute and a value that is no number all read as 0, which the
// callers take as having no box.
long long ReadEmu(const pugi::xml_node& node, const char* attribute) {
    return node ? std::strtoll(node.attribute(attribute).value(), nullptr, 10) : 0;
}

void SetEmu(pugi::xml_node node, const char* attribute, long long value) {
    if (!node)
        return;
    pugi::xml_attribute a = node.attribute(attribute);
    if (!a)
        a = node.append_attribute(attribute);
    a = std::to_string(value).c_str();
}

// The alternative text counts only when the title is empty: a title such as Logo hides an {{IP1}}
// in the description.
std::optional<unsigned> NumberOf(const pugi::xml_node& nameProps) {
    QString text = QString::fromUtf8(nameProps.attribute("title").value());
    if (text.isEmpty())
        text = QString::fromUtf8(nameProps.attribute("descr").value());
    return PicturePlaceholderNumber(text);
}

pugi::xml_node TransformExtent(const pugi::xml_node& picture) {
    const pugi::xml_node xfrm = ChildElement(ChildElement(picture, "spPr"), "xfrm");
    return ChildElement(xfrm, "ext");
}

// Points the placeholder's picture at the new media and fits its box.
void Repoint(const Placeholder& p, const std::string& relationshipId, const QImage& image,
             pugi::xml_node extent) {
    // Taking the front is valid because only pictures that passed HasBlip become placeholders.
    pugi::xml_node blip = DescendantElements(p.picture, "blip").front();
    pugi::xml_attribute embed = AttributeByLocalName(blip, "embed");
    if (!embed)
        embed = blip.append_attribute("r:embed");
    embed = relationshipId.c_str();
    // A link would remain as a second source for the picture beside the embedded image.
    if (pugi::xml_attribute link = AttributeByLocalName(blip, "link"))
        blip.remove_attribute(link);
    double w = 0, h = 0;
    FitPictureSize(double(p.width), double(p.height), image.width(), image.height(), &w, &h);
    // EMU are whole numbers, hence the rounding. A box of 4000000 x 3000000 and an image of 800 x
    // 400 give the ratios 5000 and 7500; the smaller one makes the picture 4000000 x 2000000.
    const long long cx = std::llround(w), cy = std::llround(h);
    SetEmu(extent, "cx", cx);
    SetEmu(extent, "cy", cy);
    // The picture's own transform repeats the size, so it is set along with the container's extent
    // to keep the two in agreement.
    const pugi::xml_node ext = TransformExtent(p.picture);
    SetEmu(ext, "cx", cx);
    SetEmu(ext, "cy", cy);
    // The new picture is no placeholder any more.
    pugi::xml_node props = p.nameProps;
    props.remove_attribute("title");
    if (pugi::xml_attribute descr = props.attribute("descr"))
        descr = "";
}

// Which image each placeholder takes: image n - 1 when all are numbered, else the k-th.
std::vector<int> ImageChoices(const std::vector<Placeholder>& placeholders, std::size_t imageCount) {
    // One unnumbered placeholder, or an {{IP0}}, switches all of them to order of appearance. With
    // three images the numbers 2, 1, 5 give the choices 1, 0, -1, while 2, 0, 5 give 0, 1, 2; -1
    // means no image. A number used twice shows the same image twice.
    bool numbered = !placeholders.empty();
    for (const Placeholder& p : placeholders)
        numbered = numbered && p.number >= 1;
    std::vector<int> choice;
    for (std::size_t k = 0; k < placeholders.size(); ++k) {
        const std::size_t index = numbered ? std::size_t(placeholders[k].number) - 1 : k;
        choice.push_back(index < imageCount ? int(index) : -1);
    }
    return choice;
}

bool HasBlip(const pugi::xml_node& picture) {
    return picture && !DescendantElements(picture, "blip").empty();
}

// Gives each placeholder its chosen image as a new media part and points it there; extentOf
// returns the element holding the placeholder's size (making it first where needed). Returns how
// many were placed.
template <typename ExtentOf>
int PlaceChosenImages(const std::vector<Placeholder>& placeholders, const std::vector<QImage>& images,
                      MediaWriter& media, ExtentOf&& extentOf) {
    const std::vector<int> choice = ImageChoices(placeholders, images.size());
    int placed = 0;
    for (std::size_t k = 0; k < placeholders.size(); ++k) {
        if (choice[k] < 0)
            continue;
        const QImage& image = images[std::size_t(choice[k])];
        // The image is stored first and extentOf runs only after that succeeded, so a picture
        // whose image could not be stored keeps its old form, its anchor included.
        const std::string id = media.Add(image);
        if (id.empty())
            continue;
        Repoint(placeholders[k], id, image, extentOf(placeholders[k]));
        ++placed;
    }
    return placed;
}

} // namespace

std::optional<unsigned> PicturePlaceholderNumber(const QString& text) {
    if (text == QStringLiteral("{{IP}}"))
        return 0u;
    // At most nine digits, so that the largest number, 999999999, fits a 32-bit unsigned.
    static const QRegularExpression form(QStringLiteral("^\\{\\{IP([0-9]{1,9})\\}\\}$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return unsigned(m.captured(1).toULong());
}

void FitPictureSize(double boxWidth, double boxHeight, int imageWidth, int imageHeight, double* width,
                    double* height) {
    // Guards the divisions below; an image without pixels is given the whole box.
    if (imageWidth <= 0 || imageHeight <= 0) {
        *width = boxWidth;
        *height = boxHeight;
        return;
    }
    // The ratio may exceed 1, so an image smaller than its box is enlarged.
    const double s = std::min(boxWidth / imageWidth, boxHeight / imageHeight);
    *width = imageWidth * s;
    *height = imageHeight * s;
}

std::string RelationshipsPartOf(const std::string& part) {
    const std::string dir = DirectoryOf(part);
    return dir + "_rels/" + part.substr(dir.size()) + ".rels";
}

// A target with a leading slash starts at the package root, any other in the part's folder. For
// xl/worksheets/sheet1.xml and ../drawings/drawing1.xml the pieces xl and worksheets are
// collected, the two dots drop worksheets, and the result is xl/drawings/drawing1.xml. Dots that
// would climb above the root are ignored.
std::string ResolvePartTarget(const std::string& part, const std::string& target) {
    std::string path = !target.empty() && target[0] == '/' ? target.substr(1) : DirectoryOf(part) + target;
    std::vector<std::string> pieces;
    std::size_t from = 0;
    while (from <= path.size()) {
        // The last piece has no slash after it: the minimum ends it at the end of the path, and
        // the next start then lies past the size, which ends the loop.
        const std::size_t slash = std::min(path.find('/', from), path.size());
        const std::string piece = path.substr(from, slash - from);
        if (piece == "..") {
            if (!pieces.empty())
                pieces.pop_back();
        } else if (!piece.empty() && piece != ".") {
            pieces.push_back(piece);
        }
        from = slash + 1;
    }
    std::string joined;
    for (const std::string& piece : pieces)
        joined += (joined.empty() ? "" : "/") + piece;
    return joined;
}

int PlaceWordPictures(OfficePackage& package, const std::vector<QImage>& images) {
    const std::string part = "word/document.xml";
    pugi::xml_document doc;
    const std::optional<std::string> bytes = package.ReadPart(part);
    if (!bytes || !ParseXmlPart(*bytes, doc))
        return 0;
    std::vector<Placeholder> placeholders;
    // Two passes put the inline pictures before the floating ones, which fixes the order in which
    // unnumbered placeholders are served.
    for (const char* kind : {"inline", "anchor"}) {
        for (const pugi::xml_node& drawing : DescendantElements(doc, "drawing")) {
            const pugi::xml_node container = ChildElement(drawing, kind);
            const pugi::xml_node nameProps = ChildElement(container, "docPr");
            // Of several pictures in one container only the first is considered.
            const std::vector<pugi::xml_node> pictures = DescendantElements(container, "pic");
            if (!nameProps || pictures.empty() || !HasBlip(pictures.front()))
                continue;
            const std::optional<unsigned> number = NumberOf(nameProps);
            const pugi::xml_node extent = ChildElement(container, "extent");
            Placeholder p{container,          pictures.front(),      nameProps,
                          number.value_or(0), ReadEmu(extent, "cx"), ReadEmu(extent, "cy")};
            // The optional is tested and not p.number, which is 0 both for {{IP}} and for a
            // picture that is no placeholder. Without a positive size there is no box to fit an
            // image into.
            if (number && p.width > 0 && p.height > 0)
                placeholders.push_back(p);
        }
    }
    MediaWriter media(package, part, "word/media/");
    const int placed = PlaceChosenImages(placeholders, images, media, [](const Placeholder& p) {
        return ChildElement(p.container, "extent");
    });
    // The document goes last, so that it is never stored with ids whose relationships could not be
    // written.
    if (placed == 0 || !media.Finish() || !package.WritePart(part, WriteXmlPart(doc)))
        return 0;
    return placed;
}

int PlaceExcelPictures(OfficePackage& package, const std::string& sheetPart,
                       const std::vector<QImage>& images) {
    // The sheet's drawing part, through the sheet's relationships.
    pugi::xml_document sheetRels;
    const std::optional<std::string> relBytes = package.ReadPart(RelationshipsPartOf(sheetPart));
    if (!relBytes || !ParseXmlPart(*relBytes, sheetRels))
        return 0;
    std::string drawingPart;
    for (pugi::xml_node rel = sheetRels.document_element().first_child(); rel; rel = rel.next_sibling()) {
        const std::string type = rel.attribute("Type").value();
        // Only the end is compared, because the start of the type differs between the transitional
        // and the strict form of the format. The slash keeps vmlDrawing out.
        if (type.size() >= 8 && type.compare(type.size() - 8, 8, "/drawing") == 0) {
            drawingPart = ResolvePartTarget(sheetPart, rel.attribute("Target").value());
            break;
        }
    }
    pugi::xml_document drawing;
    const std::optional<std::string> bytes =
        drawingPart.empty() ? std::nullopt : package.ReadPart(drawingPart);
    if (!bytes || !ParseXmlPart(*bytes, drawing))
        return 0;
    std::vector<Placeholder> placeholders;
    for (pugi::xml_node anchor = drawing.document_element().first_child(); anchor;
         anchor = anchor.next_sibling()) {
        if (!IsElement(anchor, "twoCellAnchor") && !IsElement(anchor, "oneCellAnchor") &&
            !IsElement(anchor, "absoluteAnchor"))
            continue;
        const pugi::xml_node picture = ChildElement(anchor, "pic");
        const std::vector<pugi::xml_node> names = DescendantElements(picture, "cNvPr");
        if (!HasBlip(picture) || names.empty())
            continue;
        const std::optional<unsigned> number = NumberOf(names.front());
        // An anchor from cell to cell has no extent of its own, so its size comes from the
        // picture's transform.
        pugi::xml_node extent = ChildElement(anchor, "ext");
        if (!extent)
            extent = TransformExtent(picture);
        Placeholder p{
            anchor, picture, names.front(), number.value_or(0), ReadEmu(extent, "cx"), ReadEmu(extent, "cy")};
        if (number && p.width > 0 && p.height > 0)
            placeholders.push_back(p);
    }
    MediaWriter media(package, drawingPart, "xl/media/");
    const int placed = PlaceChosenImages(placeholders, images, media, [](const Placeholder& p) {
        pugi::xml_node anchor = p.container;
        if (IsElement(anchor, "twoCellAnchor")) {
            // A box from cell to cell cannot hold a size of its own: it becomes a box of one cell's
            // corner and an extent.
            anchor.set_name((PrefixOf(anchor) + "oneCellAnchor").c_str());
            // This attribute belongs to two-cell anchors only.
            anchor.remove_attribute("editAs");
            if (pugi::xml_node to = ChildElement(anchor, "to"))
                anchor.remove_child(to);
            // The format wants the extent directly after the from element. It is still empty here;
            // Repoint fills in cx and cy.
            AddChildElement(anchor, "ext", ChildElement(anchor, "from").next_sibling());
        }
        return ChildElement(anchor, "ext");
    });
    if (placed == 0 || !media.Finish() || !package.WritePart(drawingPart, WriteXmlPart(drawing)))
        return 0;
    return placed;
}
