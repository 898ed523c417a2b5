#pragma once
// One image as the program holds it, apart from any window: the picture, its measurement layers,
// where it came from (path or web address, the file-format record, the TFT variants, the open SER
// file), its calibration, the description of a captured frame, what is unsaved, its undo history
// and a dialog's preview beside the picture. The files module makes documents
// (files/document_factory.h) and hands each to the window that shows it; the window listens to the
// signals and redraws and retitles. The file code opens into documents and saves from them; edits
// end on the document's history, which sets the picture itself.

#include "document/document_history.h"
#include "document/document_layers.h"
#include "document/fits_kept_keywords.h"
#include "image/packed_dib.h"
#include "platform/frame_kind.h"
#include "sdk/imagefile/image_file_info.h"

#include <QByteArray>
#include <QObject>
#include <QPoint>
#include <QString>

#include <cstdint>
#include <memory>
#include <span>

class LayerSet;
class SerFile;

class ImageDocument final : public QObject {
    Q_OBJECT
public:
    // kind: the kind of window the document is shown in (a live window's document holds no file's
    // image). The measurement layers come from makeLayers (files/document_factory.h makes documents
    // with the measurement model's layer set).
    ImageDocument(FrameKind kind, const DocumentLayersMaker& makeLayers);
    ~ImageDocument() override;

    FrameKind Kind() const { return kind_; }
    // Hands the measurement layers the window showing the document (they find their window through
    // it). The document itself never reads it: who shows a document is the image windows' business
    // (ImageWindows::Showing).
    void AttachWindow(QObject* window);

    // The picture; null while there is none. The layers read it (mean intensities) and are handed
    // every new one; an empty picture counts as none.
    const PackedDib* Image() const { return image_.get(); }
    // Replaces the picture without an undo state (a new picture, a frame); a preview goes with the old.
    void SetImage(std::unique_ptr<PackedDib> image);
    // The picture for writing new pixels into in place (a SER window reads every frame into it, so
    // stepping makes no new picture); null while there is none. PixelsChanged() tells the layers.
    PackedDib* ImageForWriting() { return image_.get(); }
    void PixelsChanged();
    // A live window's picture (the camera's, not the document's) changed size or turned: the
    // listeners of imageChanged look again.
    void LivePictureChanged() { emit imageChanged(); }

    // A picture a dialog shows in place of the document's while the user tries settings. The
    // document's picture, its layers and the imageChanged listeners never see it: committing the
    // edit (History().Commit) makes a new picture, clearing drops the preview. A preview has the
    // picture's size; another size, or none while there is no picture, is refused.
    const PackedDib* Preview() const { return preview_.get(); }
    bool SetPreview(std::unique_ptr<PackedDib> preview);
    void ClearPreview();
    // What a window draws: the preview while there is one, else the picture.
    const PackedDib* Shown() const { return preview_ ? preview_.get() : image_.get(); }

    // Where the picture's top-left lies in the uncropped image (undoing a crop moves objects back).
    QPoint Origin() const { return origin_; }
    void SetOrigin(QPoint origin) { origin_ = origin; }

    // The measurement layers drawn on the picture.
    LayerSet& Layers() const { return layers_->Model(); }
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
    // Names a new image with the next number of the process (numbers are never reused).
    void NameUntitled();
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
    // The keywords of the FITS file the picture was read from (none for other files), which a save
    // as FITS writes again where they still hold.
    const FitsKeptKeywords& FitsKeywords() const { return fitsKeywords_; }
    void SetFitsKeywords(FitsKeptKeywords keywords) { fitsKeywords_ = std::move(keywords); }
    // The picture is the one read from the file: no edit is recorded past the history's first state.
    bool PictureAsRead() const { return history_.Current() <= 0; }
    // The SER file a SER window keeps open for stepping through and deleting frames; null otherwise.
    SerFile* Ser() const { return ser_.get(); }
    void SetSer(std::shared_ptr<SerFile> ser);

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
    // the file record, the SER file, the composite mark and the undo history stay.
    void Clear();

    // The undo history: the states the edits of the picture recorded; an edit is a commit on it.
    DocumentHistory& History() { return history_; }
    const DocumentHistory& History() const { return history_; }

signals:
    // The picture was replaced, cleared or written in place, or a live window's frame changed size:
    // the one announcement of a new picture, for windows, tools and panes alike.
    void imageChanged();
    // A preview came, changed or went (only the window showing the document draws it).
    void previewChanged();
    // The path, the title or the untitled number changed.
    void nameChanged();
    // The image-modified or the measurements-modified flag changed.
    void modifiedChanged();
    // The measurement layers changed (the measurements are then marked modified).
    void layersChanged();
    // The measurement layers need drawing again (a selection mark, a moved object).
    void layersRepaintRequested();
    // A state was recorded, dropped or made current.
    void historyChanged();

private:
    friend class DocumentHistory;
    // An edit's picture (a commit, an undo, a redo): the measurement objects move with the change of
    // origin (outside astronomy mode), the preview goes and the picture counts as modified.
    void TakeEditedPicture(std::unique_ptr<PackedDib> picture, QPoint origin);
    void moveOrigin(QPoint origin);

    FrameKind kind_;
    DocumentHistory history_;
    std::unique_ptr<DocumentLayers> layers_;
    std::unique_ptr<PackedDib> image_;
    std::unique_ptr<PackedDib> preview_;
    QString path_;
    bool isUrl_ = false;
    QString title_;
    std::uint32_t untitledNumber_ = 0;
    ImageFileInfo record_{};
    int fileTftVariant_ = 0;
    int optionsTftVariant_ = 1;
    FitsKeptKeywords fitsKeywords_;
    // Shared so that the document needs no part of the SER reader (its deleter comes with it).
    std::shared_ptr<SerFile> ser_;
    double calibration_ = 0;
    bool captured_ = false;
    QByteArray frameMetadata_;
    bool imageModified_ = false;
    bool measurementsModified_ = false;
    bool openedFromFile_ = false;
    unsigned compositeUse_ = 0;
    QPoint origin_;
};
