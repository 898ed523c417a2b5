/*
 * Keeps the metadata fields that can go into picture files, each with a switch and a text value,
 * and stores them in the profile. Initialize first builds the built-in fields from a fixed table,
 * then lays the stored states over them, then adds the custom fields; both later steps search the
 * built-in list, so the order matters. The profile text is a run of records cut at ";" and "=",
 * which is why values are escaped on saving and unescaped on loading. Other code reaches the one
 * shared list through TheMetadataFieldList. ParseLatLong works apart from the list and turns a
 * typed coordinate into signed degrees.
 */
#include "files/metadata_fields.h"

#include "platform/profile.h"
#include "platform/settings_keys.h"

#include <QByteArray>
#include <QRegularExpression>

#include <cstring>

namespace {

// Fixed data of one built-in field. An empty exif or fits text means that the field has no name on
// that side.
struct Row {
    const char* key;
    const char* exif;
    const char* fits;
    const char* label;
    const char* kind; // null, "latitude", "longitude", "real"
    // The value is supplied by the program: the field gets the kAutomatic marker, and neither a
    // stored value nor SetValue replaces it.
    bool automatic;
    // Whether the state of the field is also saved outside astronomy mode.
    bool microscope;
    // The starting switch outside astronomy mode; in astronomy mode all fields start switched on.
    bool enabled;
};

// LoadBuiltInFields compares kinds by address, so a row must use these constants. The same word
// typed as a literal in a row might have another address, and the field would then lose its
// limits.
constexpr const char* kLat = "latitude";
constexpr const char* kLon = "longitude";
constexpr const char* kReal = "real";

// The keys are also the names in the stored profile text, so renaming one cuts it off from its
// saved state. The row count must equal kBuiltInCount: extra rows do not compile, and missing ones
// would become rows with a null key, which strcmp in FindField cannot take.
const Row kRows[MetadataFieldList::kBuiltInCount] = {
    {"model", "Model", "INSTRUME", "ids_model", nullptr, true, true, true},
    {"sn", "SerialNumber", "", "ids_cameraid", nullptr, true, true, true},
    {"imageid", "ImageUniqueID", "", "ids_imageid", nullptr, true, true, true},
    {"datetimeorg", "DateTimeOriginal", "DATE-OBS", "ids_fitsdateobs", nullptr, true, true, true},
    {"datetimedig", "DateTimeDigitized", "DATE", "", nullptr, true, true, true},
    {"exptime", "ExposureTime", "EXPTIME", "ids_expti", nullptr, true, true, true},
    {"copyright", "Copyright", "", "ids_copyright", nullptr, false, true, true},
    {"observer", "Artist", "OBSERVER", "ids_observer", nullptr, false, true, true},
    {"comment", "UserComment", "COMMENT", "ids_comment", nullptr, false, true, true},
    {"description", "ImageDescription", "NOTES", "ids_desc", nullptr, false, true, true},
    {"latitude", "Latitude", "LATITUDE", "ids_latitude", kLat, false, true, true},
    {"longitude", "Longitude", "LONGITUD", "ids_longitude", kLon, false, true, true},
    {"timestamp", "Timestamp", "TIMESTAM", "ids_timestamp", nullptr, true, true, false},
    {"creator", "", "CREATOR", "ids_fitscreator", nullptr, true, false, true},
    {"program", "", "PROGRAM", "ids_fitscreator", nullptr, true, false, true},
    {"swcreate", "", "SWCREATE", "ids_fitsswcreate", nullptr, true, false, true},
    {"imagetype", "", "IMAGETYP", "ids_fitsimagetype", nullptr, true, false, true},
    {"sitelat", "", "SITELAT", "ids_latitude", nullptr, false, false, true},
    {"sitelong", "", "SITELONG", "ids_longitude", nullptr, false, false, true},
    {"telescope", "", "TELESCOP", "ids_telescope", nullptr, false, false, true},
    {"exposure", "", "EXPOSURE", "ids_fitsexptime", nullptr, true, false, true},
    {"gain", "", "GAIN", "ids_gain", nullptr, true, false, true},
    {"title", "", "TITLE", "ids_title", nullptr, false, false, true},
    {"focal", "", "FOCALLEN", "ids_fitsfocal", kReal, false, false, true},
    {"ccdtemp", "", "CCD-TEMP", "ids_fitsccdtemp", nullptr, true, false, true},
    {"settemp", "", "SET-TEMP", "ids_fitssettemp", nullptr, true, false, true},
    {"object", "", "OBJECT", "ids_fitsobject", nullptr, true, false, true},
    {"xpixsz", "", "XPIXSZ", "ids_fitsxpixsz", nullptr, true, false, true},
    {"ypixsz", "", "YPIXSZ", "ids_fitsypixsz", nullptr, true, false, true},
    {"xbinning", "", "XBINNING", "ids_fitsxbinning", nullptr, true, false, true},
    {"ybinning", "", "YBINNING", "ids_fitsybinning", nullptr, true, false, true},
    {"aptdia", "", "APTDIA", "ids_fitsaptdia", kReal, false, false, true},
    {"filter", "", "FILTER", "ids_fitsfilter", nullptr, false, false, true},
    {"airmass", "", "AIRMASS", "ids_fitsairmass", kReal, false, false, true},
    {"aptarea", "", "APTAREA", "ids_fitsaptarea", kReal, false, false, true},
    {"centaz", "", "CENTAZ", "ids_fitscentaz", kReal, false, false, true},
    {"centalt", "", "CENTALT", "ids_fitscentalt", kReal, false, false, true},
    {"rotatang", "", "ROTATANG", "ids_fitsrotatang", kReal, false, false, true},
    {"author", "", "AUTHOR", "ids_author", nullptr, false, false, true},
    {"origin", "", "ORIGIN", "ids_fitsorg", nullptr, false, false, true},
    {"dec", "", "DEC", "ids_fitsdec", kReal, false, false, true},
    {"decnom", "", "DEC_NOM", "ids_fitsdecnom", kReal, false, false, true},
    {"decobj", "", "DEC_OBJ", "ids_fitsdecobj", nullptr, false, false, true},
    {"decpnt", "", "DEC_PNT", "ids_fitsdecpnt", kReal, false, false, true},
    {"decscx", "", "DEC_SCX", "ids_fitsdecscx", kReal, false, false, true},
    {"decscy", "", "DEC_SCY", "ids_fitsdecscy", kReal, false, false, true},
    {"decscz", "", "DEC_SCZ", "ids_fitsdecscz", kReal, false, false, true},
    {"rascx", "", "RA_SCX", "ids_fitsrascx", kReal, false, false, true},
    {"rascy", "", "RA_SCY", "ids_fitsrascy", kReal, false, false, true},
    {"rascz", "", "RA_SCZ", "ids_fitsrascz", kReal, false, false, true},
    {"detnam", "", "DETNAM", "ids_fitsdetnam", nullptr, false, false, true},
    {"sunangle", "", "SUNANGLE", "ids_fitssunangle", kReal, false, false, true},
    {"moonangl", "", "MOONANGL", "ids_fitsmoonangl", kReal, false, false, true},
    {"objname", "", "OBJNAME", "ids_fitsobjname", nullptr, false, false, true},
    {"obsid", "", "OBS_ID", "ids_fitsobsid", nullptr, false, false, true},
    {"orientat", "", "ORIENTAT", "ids_fitsorientat", kReal, false, false, true},
    {"papnt", "", "PA_PNT", "ids_fitspapnt", kReal, false, false, true},
    {"ra", "", "RA", "ids_fitsra", kReal, false, false, true},
    {"ranom", "", "RA_NOM", "ids_fitsranom", kReal, false, false, true},
    {"raobj", "", "RA_OBJ", "ids_fitsraobj", kReal, false, false, true},
    {"rapnt", "", "RA_PNT", "ids_fitsrapnt", kReal, false, false, true},
};

// Stands as the whole value of an automatic field. U+0001 is a control character, so normally
// typed text does not collide with it.
const QChar kAutomatic(0x0001);

QString ProfileText(const char* key) {
    QByteArray bytes;
    if (!settings::Get(AppProfile(), settings::Of(settings::kMetadataText, QString::fromLatin1(key)), &bytes))
        return {};
    // The text is stored as plain UTF-16 units of two bytes, so an odd byte count cannot be a
    // whole text and is treated as no text at all.
    if (bytes.isEmpty() || (bytes.size() % 2) != 0)
        return {};
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
}

void WriteProfileText(const char* key, const QString& text) {
    // The length in bytes is twice the number of units, and no terminator is stored: "save" takes
    // 8 bytes.
    QByteArray bytes(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    settings::Put(AppProfile(), settings::Of(settings::kMetadataText, QString::fromLatin1(key)), bytes);
}

// Parses a whole text as a decimal number the way "%lf" does, requiring that nothing follows.
bool WholeNumber(const QString& text, double* value) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (ok)
        *value = v;
    return ok;
}

// The longest leading decimal number ("%lf"); returns the characters it took, 0 when none.
int LeadingNumber(const QString& text, double* value) {
    // The exponent needs digits after its letter. In "12E" the match therefore stops after 2
    // characters and leaves the E to be read as a direction, while "12E5" is taken as one number.
    static const QRegularExpression number(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    const auto m = number.match(text);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    *value = m.captured(0).trimmed().toDouble(&ok);
    // The count includes leading blanks, so it can serve as the index of the character right after
    // the number.
    return ok ? int(m.capturedLength(0)) : 0;
}

bool ApplyLetter(QChar letter, bool latitude, double* value) {
    // A character outside Latin-1 becomes 0 here and matches no letter.
    const char c = char(letter.toLatin1());
    const bool keep = latitude ? (c == 'N' || c == 'n') : (c == 'E' || c == 'e');
    const bool negate = latitude ? (c == 'S' || c == 's') : (c == 'W' || c == 'w');
    if (!keep && !negate)
        return false;
    // The letter sets the sign instead of flipping it: 12.5 with S gives -12.5, and -12.5 with S
    // stays -12.5.
    if (negate && *value > 0)
        *value = -*value;
    return true;
}

} // namespace

QString EscapeMetadataValue(const QString& value) {
    QString v = value;
    // The dollar sign has to go first, or the ones put in by the next two steps would be escaped
    // again. "a=b;$" becomes "a$3b$2$1".
    v.replace(QLatin1Char('$'), QStringLiteral("$1"));
    v.replace(QLatin1Char(';'), QStringLiteral("$2"));
    v.replace(QLatin1Char('='), QStringLiteral("$3"));
    return v;
}

QString UnescapeMetadataValue(const QString& value) {
    QString v = value;
    // The reverse order of escaping, with "$1" last. A typed "$3" is stored as "$13"; turning "$1"
    // back first would make "$3" of it, which would then be read as "=".
    v.replace(QStringLiteral("$3"), QStringLiteral("="));
    v.replace(QStringLiteral("$2"), QStringLiteral(";"));
    v.replace(QStringLiteral("$1"), QStringLiteral("$"));
    return v;
}

void MetadataFieldList::Initialize(bool astronomyMode) {
    LoadBuiltInFields(astronomyMode);
    LoadFieldStates();
    LoadCustomFields();
}

// Appends to the list, so it is meant to run once per list; a second run would add the whole table
// again.
void MetadataFieldList::LoadBuiltInFields(bool astronomyMode) {
    for (const Row& r : kRows) {
        MetadataField f;
        f.key = r.key;
        f.valueKind = r.kind;
        if (r.kind == kLat) {
            f.minimum = "-90";
            f.maximum = "90";
        } else if (r.kind == kLon) {
            f.minimum = "-180";
            f.maximum = "180";
        }
        f.exifName = QString::fromLatin1(r.exif);
        f.fitsKeyword = QString::fromLatin1(r.fits);
        f.labelKey = QString::fromLatin1(r.label);
        // This is just the start value; a stored "en" record can still switch the field either
        // way.
        f.enabled = astronomyMode || r.enabled;
        f.microscope = r.microscope;
        if (r.automatic)
            f.value = QString(kAutomatic);
        builtIn_.push_back(std::move(f));
    }
}

void MetadataFieldList::LoadFieldStates() {
    const QString text = ProfileText("save");
    if (text.isEmpty())
        return;
    for (const QString& part : text.split(QLatin1Char(';'))) {
        // A record is key=en=0 or 1, or key=val=text. Escaped values contain no "=", so a good
        // record gives exactly three pieces; the empty part after the last ";" gives one and is
        // skipped.
        const QStringList pieces = part.split(QLatin1Char('='));
        if (pieces.size() != 3)
            continue;
        const QByteArray key = pieces[0].toUtf8();
        MetadataField& f = FindField(key.constData());
        if (!f.key)
            continue;
        if (pieces[1] == QLatin1String("en"))
            f.enabled = pieces[2].toInt() != 0;
        else if (pieces[1] == QLatin1String("val") && !f.IsAutomatic())
            f.value = UnescapeMetadataValue(pieces[2]);
    }
}

void MetadataFieldList::SaveFieldStates(bool astronomyMode) const {
    QString text;
    for (const MetadataField& f : builtIn_) {
        // Fields without a record keep the state the table gives them at the next load.
        if (!astronomyMode && !f.microscope)
            continue;
        const QString key = QString::fromLatin1(f.key);
        text += key + QStringLiteral("=en=") + (f.enabled ? QLatin1Char('1') : QLatin1Char('0')) +
                QLatin1Char(';');
        // For an automatic field the switch is stored but the marker is not, as the table restores
        // it.
        if (!f.IsAutomatic())
            text += key + QStringLiteral("=val=") + EscapeMetadataValue(f.value) + QLatin1Char(';');
    }
    WriteProfileText("save", text);
}

void MetadataFieldList::LoadCustomFields() {
    const QString text = ProfileText("save2");
    if (text.isEmpty())
        return;
    for (const QString& part : text.split(QLatin1Char(';'))) {
        const QStringList pieces = part.split(QLatin1Char('='));
        // The four pieces are name, switch, type and value, in the order SaveCustomFields writes
        // them.
        if (pieces.size() != 4)
            continue;
        // Mapped to literals, which live as long as the program, so a kept pointer stays valid
        // after the profile text is gone. An unknown type is read as text.
        const char* type = pieces[2] == QLatin1String("int")    ? "int"
                           : pieces[2] == QLatin1String("real") ? "real"
                                                                : "str";
        // The rules for new fields apply to stored ones as well: a repeated name or one beyond the
        // maximum is dropped without a message.
        AddCustomField(pieces[0], UnescapeMetadataValue(pieces[3]), type, pieces[1].toInt() != 0);
    }
}

void MetadataFieldList::SaveCustomFields() const {
    QString text;
    // One field gives, for example, "LENS=1=str=a$3b;" for the value "a=b".
    for (const CustomMetadataField& f : custom_)
        text += f.name + QLatin1Char('=') + (f.enabled ? QLatin1Char('1') : QLatin1Char('0')) +
                QLatin1Char('=') + QString::fromLatin1(f.typeName) + QLatin1Char('=') +
                EscapeMetadataValue(f.value) + QLatin1Char(';');
    WriteProfileText("save2", text);
}

MetadataField& MetadataFieldList::FindField(const char* key) {
    // Comparing addresses first is a shortcut for keys taken from the table; other strings are
    // compared by content.
    if (key)
        for (MetadataField& f : builtIn_)
            if (f.key == key || std::strcmp(f.key, key) == 0)
                return f;
    // A miss returns a reference to a shared blank field with a null key, so callers test f.key
    // before using it. It is reset on each miss, so that something written into it earlier does
    // not show up in the next lookup.
    sentinel_ = MetadataField{};
    return sentinel_;
}

const MetadataField& MetadataFieldList::FindField(const char* key) const {
    // A miss resets sentinel_ on this road too, although the list is const here.
    return const_cast<MetadataFieldList*>(this)->FindField(key);
}

bool MetadataFieldList::IsEnabled(const char* key) const {
    const MetadataField& f = FindField(key);
    // An unknown key, or a list that has not been initialised, counts as switched off.
    return f.key && f.enabled;
}

void MetadataFieldList::SetValue(std::uintptr_t which, const QString* text) {
    // One parameter carries two kinds of reference: numbers below 255 are positions in the custom
    // list, larger ones the address of a key string.
    if (which < 255) {
        // Positions count from 1, so 1 means custom_[0]; 0 and positions past the end are ignored.
        if (which == 0 || which > custom_.size())
            return;
        custom_[which - 1].value = text ? *text : QString();
        return;
    }
    MetadataField& f = FindField(reinterpret_cast<const char*>(which));
    // Automatic fields keep their marker; overwriting it would turn them into fields with a fixed
    // text.
    if (!f.key || f.IsAutomatic())
        return;
    f.value = text ? *text : QString();
}

bool MetadataFieldList::AddCustomField(const QString& name, const QString& value, const char* typeName,
                                       bool enabled) {
    if (name.isEmpty() || int(custom_.size()) >= kMaxCustomFields)
        return false;
    // Keeps a custom name from repeating a built-in FITS keyword such as EXPTIME. The comparison
    // is case-sensitive.
    for (const MetadataField& f : builtIn_)
        if (!f.fitsKeyword.isEmpty() && f.fitsKeyword == name)
            return false;
    for (const CustomMetadataField& f : custom_)
        if (f.name == name)
            return false;
    custom_.push_back(CustomMetadataField{enabled, typeName, name, value});
    return true;
}

MetadataFieldList& TheMetadataFieldList() {
    // Built at the first call and empty until Initialize has run on it.
    static MetadataFieldList list;
    return list;
}

// Tries the spellings from the plainest to degrees, minutes and seconds, and leaves the caller's
// value alone unless one fits. The form is checked, the range is not.
bool ParseLatLong(const QString& text, bool latitude, double* value) {
    if (text.isEmpty())
        return false;
    double v = 0;
    if (WholeNumber(text, &v)) {
        *value = v;
        return true;
    }
    const QChar last = text.back();
    // The E is cut off before the number is read, so it counts as east and not as the start of an
    // exponent. For a latitude it is then refused.
    if ((last == QLatin1Char('E') || last == QLatin1Char('e')) && WholeNumber(text.chopped(1), &v)) {
        if (!ApplyLetter(last, latitude, &v))
            return false;
        *value = v;
        return true;
    }
    const int taken = LeadingNumber(text, &v);
    if (taken > 0) {
        // The letter must follow the number directly. For "30.25S" 5 characters are taken, the one
        // at index 5 is S, and the result is -30.25.
        if (taken >= text.size())
            return false;
        if (!ApplyLetter(text.at(taken), latitude, &v))
            return false;
        *value = v;
        return true;
    }
    // Letter first, then decimal degrees: the same value as with the letter behind.
    if (WholeNumber(text.mid(1), &v)) {
        // "W120.5" arrives here, because the text after its first character is a whole number, and
        // gives -120.5.
        if (!ApplyLetter(text.front(), latitude, &v))
            return false;
        *value = v;
        return true;
    }
    // Letter first, then degrees, minutes and seconds in one of three spellings.
    static const QRegularExpression dms(QStringLiteral(
        "^(.)(\\d+)(?:\\.(\\d+)\\.(\\d+)|\\x{00BA}(\\d+)'(\\d+)\"|\\x{00BA}(\\d+)\\.(\\d+)')"));
    // Accepted are N30.15.36 and, with the sign U+00BA, N30º15'36" and N30º15.36. The more common
    // degree sign U+00B0 is another character and does not match.
    const auto m = dms.match(text);
    if (!m.hasMatch())
        return false;
    const int d = m.captured(2).toInt();
    int minutes = 0, seconds = 0;
    // Each spelling has its own pair of groups, starting at 3, 5 and 7, and one pair at most is
    // filled.
    for (int group : {3, 5, 7})
        if (m.capturedLength(group)) {
            // In the spellings with a point the number behind it is whole seconds, not a fraction
            // of a minute: 15.36 means 15 minutes and 36 seconds.
            minutes = m.captured(group).toInt();
            seconds = m.captured(group + 1).toInt();
        }
    // N30.15.36 gives 30 + 15 / 60 + 36 / 3600 = 30 + 0.25 + 0.01 = 30.26; with S in front the
    // next step makes it -30.26.
    v = d + minutes / 60.0 + seconds / 3600.0;
    if (!ApplyLetter(m.captured(1).at(0), latitude, &v))
        return false;
    *value = v;
    return true;
}
