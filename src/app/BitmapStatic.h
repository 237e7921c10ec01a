#pragma once

#include <QImage>
#include <QWidget>

// A picture in a sunken frame: the image centred on a dark cyan ground, a grey and white
// three-dimensional edge with a black frame inside. Without a picture it paints nothing.
class CBitmapStatic : public QWidget
{
    Q_OBJECT

public:
    explicit CBitmapStatic(QWidget *parent = nullptr);

    // Shows the dialog picture id (DialogPictures.h); false, left empty, for an id
    // without a picture.
    bool LoadPicture(int resourceId);
    bool LoadPicture(const QImage &image);
    bool IsLoaded() const { return m_bLoaded; }

    static QColor BackgroundColour() { return QColor(0, 128, 128); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_bitmap;
    bool m_bLoaded = false;
};
