#pragma once
// The pictures of a report. A template reserves each picture's place and box with a picture of its
// own whose title, or else whose alternative text, is {{IP}} or {{IPn}}. Each such picture is
// pointed at a new PNG media part holding a report image, sized to fit its box with the aspect
// ratio kept; its position stays. When every placeholder is numbered, {{IPn}} takes image n;
// otherwise they take the images in order of appearance (Word's inline pictures first). A
// placeholder without an image stays as it was. The media part and its relationship are written
// before the placeholder is changed, and the caller's images are only read.

#include "reports/office_package.h"

#include <QImage>

#include <optional>
#include <string>
#include <vector>

// The number of a placeholder's text: 0 for "{{IP}}", n for "{{IPn}}", none otherwise.
std::optional<unsigned> PicturePlaceholderNumber(const QString& text);

// Size in the box (w x h, any unit) of an image of iw x ih pixels: the smaller of the two ratios.
void FitPictureSize(double boxWidth, double boxHeight, int imageWidth, int imageHeight, double* width,
                    double* height);

// Places the images into the document's or first worksheet's picture placeholders; returns how many
// were placed. Parts the package lacks or cannot parse leave the pictures as they are.
int PlaceWordPictures(OfficePackage& package, const std::vector<QImage>& images);
int PlaceExcelPictures(OfficePackage& package, const std::string& sheetPart,
                       const std::vector<QImage>& images);

// Package paths: "word/_rels/document.xml.rels" for "word/document.xml"; a relationship target
// resolved against the part that holds it.
std::string RelationshipsPartOf(const std::string& part);
std::string ResolvePartTarget(const std::string& part, const std::string& target);
