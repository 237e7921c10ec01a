#pragma once

#include <QImage>

// The decorative pictures of the dialogs, drawn in code so that nothing has to ship
// beside the program. Numbered ones keep the bitmap numbers the dialogs load; the point
// dialogs' pictures have no number of their own.
enum DialogPictureId : int {
    kPictureRotate = 231,
    kPictureVertSlant = 232,
    kPictureHorzSlant = 233,
    kPictureCoordinates = 234,
    kPictureNewFontKind = 237,
    kPictureNewFontWidth = 238,
    kPictureNewFontBaseLine = 239,
    kPictureNewFontName = 240,
    kPictureVerticalGuide = 262,
    kPictureHorizontalGuide = 263,
    kPictureOnCurvePoint = 1000,
    kPictureOffCurvePoint = 1001,
};

// The picture, transparent where the frame's ground shows; a null image for an id
// without one.
QImage DrawDialogPicture(int id);
