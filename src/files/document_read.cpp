/*
 * Turns a file or downloaded bytes into a picture with its measurements, and stores what describes
 * the file in the document on the way. For a file, the reader chosen by name and mode goes first;
 * when it yields no image, the library tries the same path. Either result passes the measurement
 * check before it is returned. Opening a SER file for stepping is a separate route that ends by
 * handing the open file to the document.
 */
#include "files/document_read.h"

#include "document/image_document.h"
#include "files/fits_file.h"
#include "files/image_open.h"
#include "files/open_failure.h"
#include "files/ser_file.h"
#include "files/tft_file.h"
#include "measure/model/measure_file.h"
#include "sdk/lngx/lngx.h"

#include <filesystem>
#include <memory>

namespace {

std::filesystem::path FilePath(const QString& path) {
    return std::filesystem::path(path.toStdU16String());
}

// The library's read; the record keeps no pointer into the read buffer.
DocumentRead ReadWithLibrary(ImageDocument& document, const QString& path,
                             const std::vector<std::uint8_t>* downloaded, bool astronomyMode) {
    ImageFileInfo info{};
    LibraryOpenResult r = OpenWithLibrary(path, downloaded, info, astronomyMode);
    info.MeasurementData = nullptr;
    info.MeasurementDataLength = 0;
    document.FileRecord() = info;
    // Worked out before r.image is moved into the result, because the test needs the image still
    // in place.
    const QString cause = r.image ? QString() : LibraryOpenCause(r.errorText, path);
    return {std::move(r.image), std::move(r.measurement), cause, {}};
}

// A picture whose measurement block is damaged still opens: the block is dropped before any layer
// reads it, and the user is told once.
void DropDamagedMeasurements(DocumentRead& read) {
    if (read.measurements.empty() || CheckMeasureImage(read.measurements) == MeasureImageCheck::Intact)
        return;
    read.measurements.clear();
    read.notice = lngx_string("ids_measurementsdropped");
}

} // namespace

DocumentRead ReadImageFileInto(ImageDocument& document, const QString& path, bool astronomyMode) {
    DocumentRead read;
    // Keywords of a file read earlier must not stay with the new picture; a successful FITS read
    // sets them again below.
    document.SetFitsKeywords({});
    switch (ChooseOpenReader(path, astronomyMode)) {
    case OpenReader::Ser:
        read.image = ReadSerFirstFrame(FilePath(path));
        // The first-frame read returns no reason for a failure, so the file is opened once more
        // for the status code that the message is built from.
        if (!read.image)
            read.error = SerOpenCause(SerFile().Open(FilePath(path)), path);
        break;
    case OpenReader::Fits: {
        FitsRead fits = ReadFitsImage(FilePath(path));
        read.image = std::move(fits.image);
        // One or three planes bring no notice; a file with 5 planes still opens, with a notice
        // that carries the 5.
        if (read.image && fits.planesInFile != 1 && fits.planesInFile != 3)
            read.notice = lngx_string("ids_fitsfirstplane").arg(fits.planesInFile);
        if (!read.image)
            read.error = FitsOpenCause(fits.problem);
        else
            document.SetFitsKeywords(std::move(fits.keywords));
        break;
    }
    case OpenReader::Tft: {
        TftLoadResult r = LoadTftFile(FilePath(path), astronomyMode);
        read.image = std::move(r.image);
        read.measurements = std::move(r.measurements);
        // With no message the error stays empty, so the text of the library's attempt below is
        // kept.
        if (!read.image && !r.message.empty())
            read.error = LibraryOpenCause(QString::fromStdString(r.message), path);
        document.SetFileTftVariant(r.variant);
        break;
    }
    // Nothing is read here: the image stays empty, which leads to the library read below.
    case OpenReader::Library:
        break;
    }
    if (read.image) {
        DropDamagedMeasurements(read);
        return read;
    }
    // The library's text only when the own reader had none.
    DocumentRead library = ReadWithLibrary(document, path, nullptr, astronomyMode);
    if (!read.error.isEmpty())
        library.error = read.error;
    DropDamagedMeasurements(library);
    return library;
}

DocumentRead ReadDownloadedImageInto(ImageDocument& document, const QString& url,
                                     const std::vector<std::uint8_t>& bytes, bool astronomyMode) {
    DocumentRead read = ReadWithLibrary(document, url, &bytes, astronomyMode);
    DropDamagedMeasurements(read);
    return read;
}

// On a failed open the document is left untouched, and the local SerFile is destroyed on return.
SerOpen OpenSerInto(ImageDocument& document, const QString& path) {
    auto ser = std::make_unique<SerFile>();
    SerOpen open;
    open.status = ser->Open(FilePath(path));
    if (open.status != SerFile::kOpened)
        return open;
    open.first = ser->ReadFrame(0);
    open.frames = int(ser->FrameCount());
    if (ser->CutShort())
        open.notice = lngx_string("ids_sershort").arg(ser->FrameCount()).arg(ser->Header().FrameCount());
    // Comes last because the move leaves ser null, and the frame, the count and the notice are all
    // read through it.
    document.SetSer(std::move(ser));
    return open;
}
