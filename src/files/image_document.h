#pragma once
// One image as the program holds it, apart from any window: the picture, its measurement layers,
// where it came from (path or web address, the file-format record, the TFT variants, the open SER
// file), its calibration, the description of a captured frame and what is unsaved. A view shows a
// document; the file code opens into documents and saves from them.

#include "image/packed_dib.h"
#include "platform/frame_kind.h"
#include "sdk/imagefile/image_file_info.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

class LayerSet;
class QObject;
class SerFile;

class ImageDocument {
public:
    // window: the window that shows the document, which the measurement layers repaint and are found
    // by. changed runs after each change of the layers (once the document has marked its measurements
    // modified) and of the name or the unsaved state, so that the window can retitle. kind: the kind
    // of window the document is shown in (a live window's document holds no file's image).
    ImageDocument(QObject* window, std::function<void()> changed, FrameKind kind = FrameKind::Image);
    ~ImageDocument();
    ImageDocument(const ImageDocument&) = delete;
    ImageDocument& operator=(const ImageDocument&) = delete;

    FrameKind Kind() const { return kind_; }
    // The window showing the document; the camera side finds a live window's camera through it.
    QObject* Window() const { return window_; }

    // The picture; null while there is none. The layers read it (mean intensities) and are handed
    // every new one; an empty picture counts as none.
    const PackedDib* Image() const { return image_.get(); }
    void SetImage(std::unique_ptr<PackedDib> image);
    // The picture for writing new pixels into in place (a SER window reads every frame into it, so
    // stepping makes no new picture); null while there is none. PixelsChanged() tells the layers.
    PackedDib* ImageForWriting() { return image_.get(); }
    void PixelsChanged();

    // The measurement layers drawn on the picture.
    LayerSet& Layers() const { return *layers_; }
    // Serialized size of the layers when they hold a layer or a calibration, else 0.
    std::uint32_t MeasurementDataSize() const;
    // Parses serialized layers; a damaged set leaves no layer behind, and the layers take the
    // document's calibration again.
    bool LoadMeasurements(std::span<const std::uint8_t> serialized);
    // Hands the document's calibration to the layers when theirs differs.
    void ShareCalibrationWithLayers();

    // The file the image came from or was saved to, or its web address; empty for an untitled image.
    const QString& Path() const { return path_; }
    bool IsUrl() const { return isUrl_; }
    // The name a window shows: the path's last part or the given title (a web address's unescaped
    // file name). The image now is what the file holds: the image-modified flag goes.
    void SetPath(const QString& path, const QString& title = {});
    const QString& Title() const { return title_; }
    // Names a new image "0001", "0002", ... until it has a file.
    void SetUntitledNumber(std::uint32_t number);
    std::uint32_t UntitledNumber() const { return untitledNumber_; }

    // The image-file record the image was read with; Save in place writes with it.
    ImageFileInfo& FileRecord() { return record_; }
    const ImageFileInfo& FileRecord() const { return record_; }
    // TFT variants (0 plain, 1 bzip2, 2 JPEG): the one of the TFT file the image was read from (0
    // for any other file), which Save in place writes back with, and the one the TFT save options
    // gave when the document was made.
    int FileTftVariant() const { return fileTftVariant_; }
    void SetFileTftVariant(int variant) { fileTftVariant_ = variant; }
    int OptionsTftVariant() const { return optionsTftVariant_; }
    void SetOptionsTftVariant(int variant) { optionsTftVariant_ = variant; }
    // The SER file a SER window keeps open for stepping through and deleting frames; null otherwise.
    SerFile* Ser() const { return ser_.get(); }
    void SetSer(std::unique_ptr<SerFile> ser);

    // Pixels per metre; 0 when unknown.
    double Calibration() const { return calibration_; }
    void SetCalibration(double pixelsPerMetre) { calibration_ = pixelsPerMetre; }
    // The image came from a camera.
    bool Captured() const { return captured_; }
    void SetCaptured(bool captured) { captured_ = captured; }
    // The description of a captured frame (a FrameMetadata record's bytes); empty for other images.
    const QByteArray& FrameMetadataBytes() const { return frameMetadata_; }
    void SetFrameMetadataBytes(QByteArray bytes) { frameMetadata_ = std::move(bytes); }

    // What is unsaved.
    bool ImageModified() const { return imageModified_; }
    void SetImageModified(bool modified);
    bool MeasurementsModified() const { return measurementsModified_; }
    void SetMeasurementsModified(bool modified);
    // Set on every image read from a file: its measurements then count as modified only while the
    // document holds a layer.
    bool OpenedFromFile() const { return openedFromFile_; }
    void MarkOpenedFromFile() { openedFromFile_ = true; }
    // The measurements-modified flag while measurements count (never in astronomy mode).
    bool HasUnsavedMeasurements() const;

    // The colour composite's hold on the document: bit 0 while a composite reads its picture or
    // writes its result into it. A held document's window refuses to close and starts no composite.
    static constexpr unsigned kCompositeInUse = 1;
    unsigned CompositeUse() const { return compositeUse_; }
    void SetCompositeUse(unsigned word) { compositeUse_ = word; }
    bool IsCompositeOutput() const { return compositeUse_ != 0; }
    void SetCompositeOutput(bool on) { compositeUse_ = on ? kCompositeInUse : 0; }

    // Drops the picture, the name, the calibration and the unsaved and from-file flags; the layers,
    // the file record, the SER file and the composite mark stay.
    void Clear();

private:
    void notifyChanged() const;

    QObject* window_;
    FrameKind kind_;
    std::function<void()> changed_;
    std::unique_ptr<LayerSet> layers_;
    std::unique_ptr<PackedDib> image_;
    QString path_;
    bool isUrl_ = false;
    QString title_;
    std::uint32_t untitledNumber_ = 0;
    ImageFileInfo record_{};
    int fileTftVariant_ = 0;
    int optionsTftVariant_ = 1;
    std::unique_ptr<SerFile> ser_;
    double calibration_ = 0;
    bool captured_ = false;
    QByteArray frameMetadata_;
    bool imageModified_ = false;
    bool measurementsModified_ = false;
    bool openedFromFile_ = false;
    unsigned compositeUse_ = 0;
};
