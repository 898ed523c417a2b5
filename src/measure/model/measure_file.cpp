/*
 * Writes a layer set as one binary image and reads it back from memory, a device or a file. An
 * image is a version tag, an MD5, its total length, the set's head and then the layers, each with
 * its shapes and groups. Sizes are computed separately from the writing and compared with it, so
 * the size functions and the writers must change together. Loading checks tag, length and digest
 * first, builds the layers aside with events muted, and only then replaces the set's content and
 * announces it.
 */
#include "measure/model/measure_file.h"

#include "config/md5.h"
#include "measure/model/measure_events.h"
#include "measure/model/user_lists.h"
#include "measure/objects/shape_factory.h"

#include <QFile>
#include <QIODevice>
#include <QSaveFile>

#include <algorithm>
#include <cstring>

namespace {

// A tag's position gives the version: the first row is version 1, the last 13. Rows must not be
// reordered or removed, or existing files would be read by the wrong rules.
constexpr std::uint8_t kTags[13][16] = {
    {0x90, 0x53, 0xa2, 0xa5, 0x9a, 0xc8, 0x56, 0x47, 0xa9, 0xce, 0x03, 0xa8, 0xf4, 0x2b, 0x2e, 0x6a},
    {0x8a, 0x3e, 0x26, 0x26, 0x15, 0xf6, 0x65, 0x4f, 0x87, 0x68, 0xc7, 0xd7, 0xda, 0x92, 0xe9, 0x08},
    {0x4b, 0x96, 0x6d, 0xdc, 0x6c, 0x6e, 0x0c, 0x45, 0x88, 0xb6, 0xa9, 0x3c, 0x52, 0x44, 0x29, 0x48},
    {0xd3, 0x69, 0xa4, 0x10, 0x42, 0x37, 0x39, 0x47, 0x95, 0x6a, 0x0e, 0x2d, 0x8a, 0x55, 0x53, 0xba},
    {0xe1, 0x02, 0xa1, 0x2e, 0xcf, 0x6b, 0xae, 0x4f, 0x90, 0xa7, 0x72, 0x08, 0x80, 0x5e, 0xad, 0xe6},
    {0x78, 0x6c, 0x1a, 0x19, 0x07, 0xea, 0xea, 0x4f, 0x9b, 0x79, 0xb6, 0x3d, 0x9b, 0x09, 0x79, 0x90},
    {0x51, 0x26, 0x76, 0xdf, 0x6e, 0x9b, 0xc8, 0x44, 0xa7, 0x9b, 0x86, 0xaa, 0x8b, 0x90, 0x70, 0xb2},
    {0x7c, 0x22, 0x4f, 0x87, 0xb4, 0xb2, 0x30, 0x4b, 0x8c, 0xb6, 0xbc, 0xcc, 0x35, 0xb7, 0x34, 0x36},
    {0x47, 0x21, 0xef, 0x42, 0x22, 0x93, 0xc3, 0x47, 0x8c, 0xaf, 0x3c, 0xe4, 0xe2, 0xb8, 0xa4, 0x9e},
    {0x06, 0x1c, 0x60, 0xa3, 0xda, 0x86, 0x57, 0x40, 0xb0, 0xe1, 0xbd, 0x64, 0x65, 0xfc, 0x6a, 0xb6},
    {0x78, 0x2d, 0xb7, 0xb5, 0xcb, 0xef, 0xef, 0x47, 0x90, 0x6d, 0x0b, 0xe7, 0xe9, 0x51, 0x94, 0xb5},
    {0x7b, 0x1f, 0x50, 0x89, 0x4e, 0x95, 0xb5, 0x4d, 0x8e, 0x54, 0xc4, 0x04, 0x08, 0x38, 0x00, 0xba},
    // Random curves with 32-bit points; otherwise the same as the one before.
    {0x2e, 0xef, 0xc0, 0x49, 0xb0, 0x1e, 0xd8, 0xcc, 0x4f, 0x6e, 0xd9, 0xd9, 0x0d, 0xe5, 0xd4, 0x15},
};
// A new highest version needs its own row, since Serialize indexes the table with the version less
// one.
static_assert(std::size(kTags) == kWideCurveRecordVersion);
constexpr std::uint32_t kBodyHeadSize = 20;       // layer count, current index, reserved, calibration
// 4 + 4 bytes for shape count and visible flag, 128 for a name of 64 UTF-16 units, then 4 for the
// group count that follows the shapes.
constexpr std::uint32_t kLayerHeadSize = 136 + 4; // shape count, visible, name; group count

void ShowError(const char* key) {
    if (LayerHooks().showError)
        LayerHooks().showError(key);
}

// Keeps the layer's order, because a group record names its members by position in this list.
std::vector<Shape*> ShapeList(const CLayer& layer) {
    std::vector<Shape*> v;
    for (const auto& s : layer.shapes())
        v.push_back(s.get());
    return v;
}

} // namespace

int MeasureImageVersion(std::span<const std::uint8_t> tag) {
    // Fewer than 16 bytes cannot hold a tag and give 0, the same answer as an unknown one.
    if (tag.size() < 16)
        return 0;
    for (int v = 0; v < int(std::size(kTags)); ++v)
        if (std::memcmp(tag.data(), kTags[v], 16) == 0)
            return v + 1;
    return 0;
}

// ---- groups ----

std::uint32_t ShapeGroupSize(const ShapeGroup& g) {
    // The 6 are the member count (4) and two length bytes. Three members, a 38-byte type and a
    // 5-unit name take 6 + 12 + 38 + 10 = 66 bytes.
    return 6 + 4 * std::uint32_t(g.members.size()) + std::uint32_t(g.typeGuid.size()) +
           2 * std::uint32_t(g.name.size());
}

bool WriteShapeGroup(ByteWriter& out, const ShapeGroup& g, const std::vector<const Shape*>& shapes) {
    // Both lengths are stored in one byte each, so overlong text is refused before anything is
    // written.
    if (g.typeGuid.size() > kMaxGroupTextLength || std::size_t(g.name.size()) > kMaxGroupTextLength)
        return false;
    out.U32(std::uint32_t(g.members.size()));
    for (const Shape* m : g.members) {
        const auto it = std::find(shapes.begin(), shapes.end(), m);
        // A member that is not in the list is written as -1, which ReadShapeGroup treats as
        // unresolved.
        out.I32(it == shapes.end() ? -1 : std::int32_t(it - shapes.begin()));
    }
    out.U8(std::uint8_t(g.typeGuid.size()));
    out.Raw(g.typeGuid.data(), g.typeGuid.size());
    out.U8(std::uint8_t(g.name.size()));
    for (QChar c : g.name)
        out.U16(c.unicode());
    return true;
}

// Reads the whole record even when a member index is out of range, so the caller can drop this
// group and go on with the next. The group is filled only on success.
bool ReadShapeGroup(ByteReader& in, ShapeGroup* group, const std::vector<Shape*>& shapes, int version) {
    std::uint32_t count = 0;
    if (!in.Count(&count, 4))
        return false;
    std::vector<Shape*> members;
    bool resolved = true;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::int32_t index = -1;
        in.I32(&index);
        if (index < 0 || std::size_t(index) >= shapes.size())
            resolved = false;
        else
            members.push_back(shapes[std::size_t(index)]);
    }
    std::uint8_t idLength = 0;
    in.U8(&idLength);
    std::string id(idLength, '\0');
    in.Raw(id.data(), idLength);
    QString name;
    // Group records carry a name from version 10 on; a version 9 group ends after its type and
    // gets an empty name.
    if (version >= 10) {
        std::uint8_t nameLength = 0;
        in.U8(&nameLength);
        for (int i = 0; i < nameLength && in.ok(); ++i) {
            std::uint16_t unit = 0;
            in.U16(&unit);
            name += QChar(unit);
        }
    }
    if (!in.ok() || !resolved)
        return false;
    group->members = std::move(members);
    // A type the user lists do not know makes a plain group.
    group->typeGuid = FindObjectType(MeasureLists(), id) ? id : std::string();
    group->name = name;
    return true;
}

// ---- layers ----

std::uint32_t CLayer::GetSerializedSize() const {
    // A layer without shapes or groups takes 140 bytes.
    std::uint32_t size = kLayerHeadSize;
    for (const auto& s : shapes_)
        size += s->GetSerializedSize();
    for (const ShapeGroup& g : groups_)
        size += ShapeGroupSize(g);
    return size;
}

bool CLayer::Write(ByteWriter& out) const {
    out.I32(std::int32_t(shapes_.size()));
    out.I32(visible ? 1 : 0);
    out.Utf16Field(name_, 64);
    for (const auto& s : shapes_) {
        const std::size_t before = out.size();
        // Each shape must write exactly the size it states, since the total in the image's head is
        // built from those sizes.
        if (!s->Serialize(out, 0, 0) || out.size() - before != s->GetSerializedSize())
            return false;
    }
    out.I32(std::int32_t(groups_.size()));
    // Members are stored as positions in this list and looked up on loading in the order the
    // shapes were read, so both orders must agree.
    const std::vector<const Shape*> order = ShapesInOrder();
    for (const ShapeGroup& g : groups_)
        if (!WriteShapeGroup(out, g, order))
            return false;
    return true;
}

// Empties the layer first and may leave it partly filled on failure; Parse then discards it. The
// version decides the name's encoding, the extra bytes of version 1 and whether groups follow.
bool CLayer::Load(ByteReader& in, int version) {
    RemoveAll();
    groups_.clear();
    std::int32_t shapeCount = 0, visibleFlag = 0;
    in.I32(&shapeCount);
    in.I32(&visibleFlag);
    QString name;
    if (version <= 2) {
        char ansi[64] = {};
        in.Raw(ansi, 64);
        // A name that fills the field has no terminator of its own; this one stops the conversion
        // at 63 bytes.
        ansi[63] = 0;
        name = QString::fromLocal8Bit(ansi);
    } else {
        in.Utf16Field(&name, 64);
    }
    // Version 1 has 212 more bytes here; without the skip the shape records would be read from the
    // wrong place.
    if (version == 1)
        in.Skip(212);
    // Every record holds at least its size and kind.
    if (!in.ok() || shapeCount < 0 || std::size_t(shapeCount) > in.remaining() / 8)
        return false;
    visible = visibleFlag != 0;
    // 63 units leave room for a closing zero in the 64-unit field.
    name_ = name.left(63);
    for (std::int32_t i = 0; i < shapeCount; ++i) {
        std::unique_ptr<Shape> shape = CreateShapeFromRecord(in, version, this);
        if (!shape) {
            RemoveAll();
            ShowError("ids_errorfile");
            return false;
        }
        // These values are set here whatever the record gave the shape, so every loaded shape
        // starts with the same state.
        shape->complete = true;
        shape->meanIntensity = -1.0;
        shape->secondMeanIntensity = -1.0;
        shape->customValues.clear();
        // Taken before the move below leaves `shape` null; the numbering and the event still need
        // the object.
        Shape* added = shape.get();
        shapes_.push_back(std::move(shape));
        numbering_.Appended(added);
        NoteObjectsChanged();
        // Under Parse the mute drops this event, and SetLoaded stands for all the shapes at once.
        BroadcastMeasureEvent(owner_, MeasureEvent::ShapeFinished, added);
    }
    // Groups came with version 9, so an older layer ends with its last shape.
    if (version < 9)
        return true;
    std::int32_t groupCount = 0;
    if (!in.I32(&groupCount) || groupCount < 0)
        return false;
    const std::vector<Shape*> list = ShapeList(*this);
    // Limits the message to one per layer, however many of its groups are dropped.
    bool reported = false;
    for (std::int32_t i = 0; i < groupCount; ++i) {
        ShapeGroup group;
        group.complete = true;
        if (ReadShapeGroup(in, &group, list, version)) {
            if (!group.members.empty())
                groups_.push_back(std::move(group));
            continue;
        }
        if (!in.ok())
            return false; // the bytes ran out: the image is damaged
        // This group is dropped; its record was read whole, so the rest still lines up.
        if (!reported)
            ShowError("ids_errorfile");
        reported = true;
    }
    return true;
}

// ---- the set ----

// Files stay at the common version unless an object needs the wider one.
int LayerSet::WrittenVersion() const {
    // One shape that needs more raises the version of the whole image, as an image has a single
    // tag.
    int version = kRecordVersion;
    for (const auto& layer : layers_)
        for (const auto& s : layer->shapes())
            version = std::max(version, s->RequiredRecordVersion());
    return version;
}

std::uint32_t LayerSet::GetSerializedSize() const {
    // A set without layers gives 36 + 20 = 56 bytes, and one empty layer makes it 196.
    std::uint32_t size = kMeasureImageHeaderSize + kBodyHeadSize;
    for (const auto& layer : layers_)
        size += layer->GetSerializedSize();
    return size;
}

// The caller's image is replaced only at the very end, so it keeps its content on failure.
bool LayerSet::Serialize(std::vector<std::uint8_t>* image) const {
    ByteWriter out;
    out.Raw(kTags[WrittenVersion() - 1], 16);
    // Holds the digest's place; it can be filled in only when everything after it is written.
    out.Zeros(16);
    out.U32(GetSerializedSize());
    out.I32(std::int32_t(layers_.size()));
    out.I32(currentIndex_);
    out.I32(reserved);
    out.F64(calibration_);
    for (const auto& layer : layers_)
        if (!layer->Write(out))
            return false;
    // Readers rely on the stated length, so an image whose real size differs is not handed out.
    if (out.size() != GetSerializedSize())
        return false;
    // Starts at byte 32, covering the length and all that follows but neither the tag nor the
    // digest itself.
    const MD5Digest digest = MD5Of(std::span(out.bytes()).subspan(32));
    std::copy(digest.begin(), digest.end(), out.bytes().begin() + 16);
    *image = std::move(out.bytes());
    return true;
}

bool LayerSet::SaveToDevice(QIODevice& device) const {
    std::vector<std::uint8_t> image;
    if (!Serialize(&image))
        return false;
    return device.write(reinterpret_cast<const char*>(image.data()), qint64(image.size())) ==
           qint64(image.size());
}

// QSaveFile writes to a temporary file and puts it in place on commit, so a failed save leaves the
// earlier file as it was.
bool LayerSet::SaveToFile(const QString& path) const {
    std::vector<std::uint8_t> image;
    if (!Serialize(&image))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(reinterpret_cast<const char*>(image.data()), qint64(image.size())) !=
        qint64(image.size())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// Reads the fixed header to learn the length, then just the rest of the image; bytes that follow
// it stay unread in the device. A read error returns false without a message, while too little
// data shows one.
bool LayerSet::LoadFromDevice(QIODevice& device) {
    std::vector<std::uint8_t> image(kMeasureImageHeaderSize);
    const qint64 got = device.read(reinterpret_cast<char*>(image.data()), qint64(image.size()));
    if (got < 0)
        return false;
    std::uint32_t total = 0;
    if (got == qint64(kMeasureImageHeaderSize))
        std::memcpy(&total, image.data() + 32, 4); // little-endian hosts only, as the layouts are
    // A sequential device has no usable size, so what is available now counts. Measured after the
    // header was taken: a 196-byte image needs 160 more bytes here.
    const qint64 rest = device.isSequential() ? device.bytesAvailable() : device.size() - device.pos();
    if (got != qint64(kMeasureImageHeaderSize) || rest < 0 || total < kMeasureImageHeaderSize ||
        qint64(total) - qint64(kMeasureImageHeaderSize) > rest) {
        ShowError("ids_errordata");
        return false;
    }
    // Done only after the length was compared with what remains, so a damaged length cannot ask
    // for a huge buffer.
    image.resize(total);
    const qint64 want = qint64(total) - qint64(kMeasureImageHeaderSize);
    const qint64 body = device.read(reinterpret_cast<char*>(image.data()) + kMeasureImageHeaderSize, want);
    if (body < 0)
        return false;
    if (body != want) {
        ShowError("ids_errordata");
        return false;
    }
    return Parse(image);
}

bool LayerSet::LoadFromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return LoadFromDevice(file);
}

std::unique_ptr<CLayer> LayerSet::CreateLayer() {
    return std::make_unique<CLayer>(this, nullptr);
}

bool LayerSet::FailLoad() {
    ShowError("ids_errordata");
    return false;
}

// The order matters: the tag test ensures 16 bytes, and the length test keeps total - 32 from
// wrapping and the digest's span inside the image. Bytes beyond the stated length are ignored.
MeasureImageCheck CheckMeasureImage(std::span<const std::uint8_t> image) {
    if (MeasureImageVersion(image) == 0)
        return MeasureImageCheck::UnknownTag;
    ByteReader head(image);
    std::uint32_t total = 0;
    head.Seek(32);
    // The stated length must lie inside what we were given, so no read can pass the end.
    if (!head.U32(&total) || total < kMeasureImageHeaderSize || total > image.size())
        return MeasureImageCheck::BadLength;
    const MD5Digest digest = MD5Of(image.subspan(32, total - 32));
    if (!std::equal(digest.begin(), digest.end(), image.begin() + 16))
        return MeasureImageCheck::BadDigest;
    return MeasureImageCheck::Intact;
}

// Replaces the set only after every layer has loaded; until then only local objects change.
bool LayerSet::Parse(std::span<const std::uint8_t> image) {
    const MeasureImageCheck check = CheckMeasureImage(image);
    if (check != MeasureImageCheck::Intact) {
        ShowError(check == MeasureImageCheck::UnknownTag ? "ids_errorfile" : "ids_errordata");
        return false;
    }
    const int version = MeasureImageVersion(image);
    ByteReader head(image);
    std::uint32_t total = 0;
    head.Seek(32);
    head.U32(&total);
    // The layers are read aside: a damaged image leaves the set as it was.
    std::vector<std::unique_ptr<CLayer>> loaded;
    std::int32_t layerCount = 0, current = -1, reservedValue = 0;
    // Images before version 5 hold no calibration, so the set keeps its own.
    double calibration = calibration_;
    bool ok = false;
    {
        MeasureEventMute mute;
        // Bounded by the stated length, so no layer can read into bytes behind the image.
        ByteReader in(image.first(total));
        in.Seek(kMeasureImageHeaderSize);
        in.I32(&layerCount);
        in.I32(&current);
        in.I32(&reservedValue);
        if (version >= 5)
            in.F64(&calibration);
        // -1 stands for no current layer; anything lower, or a negative layer count, rejects the
        // image.
        ok = in.ok() && current >= -1 && layerCount >= 0;
        for (std::int32_t i = 0; i < layerCount && ok; ++i) {
            std::unique_ptr<CLayer> layer = CreateLayer();
            ok = layer->Load(in, version) && in.ok();
            if (ok)
                loaded.push_back(std::move(layer));
        }
    }
    if (!ok)
        return FailLoad();
    {
        // A second mute hides the events of the swap. Its block must close before the
        // announcements below, or SetLoaded would be dropped too.
        MeasureEventMute mute;
        Clear();
        layers_ = std::move(loaded);
        reserved = reservedValue;
        calibration_ = calibration;
        // An index beyond the loaded layers is not an error; the current layer then stays as Clear
        // left it.
        if (current >= 0 && current < int(layers_.size())) {
            current_ = layers_[std::size_t(current)].get();
            currentIndex_ = current;
        }
    }
    layoutDirty = true;
    RepaintView();
    // Comes first so the active-set signals precede SetLoaded. If this set was active already they
    // are not sent, and SetLoaded alone tells the panes to start over.
    SetActiveLayerSet(this);
    BroadcastMeasureEvent(this, MeasureEvent::SetLoaded, this);
    return true;
}
