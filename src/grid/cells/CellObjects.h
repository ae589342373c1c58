/// @file
/// Objects a cell graphic carries besides its own fields: bitmaps, icons and
/// pictures (a QImage each), a file picture (a file name and its size), the
/// captions of a radio group and the image indices of an image cell.  A
/// TCellGraphic that created the object owns it (see its destructor).
#pragma once

#include "Types.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

/// A bitmap shown in a cell.
class TCellBitmap : public TObject {
public:
    TCellBitmap() = default;
    /// A bitmap of the image.
    explicit TCellBitmap(QImage image) : Image(std::move(image)) {}
    /// The picture.
    QImage Image;
};

/// An icon shown in a cell.
class TCellIcon : public TObject {
public:
    TCellIcon() = default;
    /// An icon of the image.
    explicit TCellIcon(QImage image) : Image(std::move(image)) {}
    /// The picture.
    QImage Image;
};

/// A picture shown in a cell, stretched as its graphic says.
class TCellPicture : public TObject {
public:
    TCellPicture() = default;
    /// A picture of the image.
    explicit TCellPicture(QImage image) : Image(std::move(image)) {}
    /// The picture.
    QImage Image;
};

/// A picture kept as a file reference; the grid loads it when it draws it.
class TCellFilePicture : public TObject {
public:
    /// The picture file.
    QString Filename;
    /// The width it is drawn at (0: its own).
    int32_t Width = 0;
    /// The height it is drawn at (0: its own).
    int32_t Height = 0;
};

/// Texts a cell graphic keeps: the options of a radio group, a balloon's title and text.
class TCellStrings : public TObject {
public:
    TCellStrings() = default;
    /// A list of the texts.
    explicit TCellStrings(QStringList strings) : Strings(std::move(strings)) {}
    /// The texts.
    QStringList Strings;
};

/// The image indices of a multi-image cell.
class TCellIntegers : public TObject {
public:
    /// The indices, in the order they are drawn.
    std::vector<int32_t> Items;
    /// Told after each change made through the methods below (a multi-image cell's list
    /// repaints its cell); writing Items directly tells nobody.
    std::function<void()> OnChange;
    /// Appends an index.
    void Add(int32_t value)
    {
        Items.push_back(value);
        Changed();
    }
    /// Sets the index at a place (nothing beyond the list, but OnChange is told).
    void Set(size_t index, int32_t value)
    {
        if (index < Items.size())
            Items[index] = value;
        Changed();
    }
    /// Empties the list.
    void Clear()
    {
        Items.clear();
        Changed();
    }

private:
    void Changed()
    {
        if (OnChange)
            OnChange();
    }
};

/// The images a grid's image-list cells (ctImageList, ctDataImage, ctImages) show by
/// index.  The grid does not own it: a program gives several grids one list.
class TGridImageList : public TObject {
public:
    /// The number of images.
    int Count() const { return int(FImages.size()); }
    /// The image at an index (which must exist).
    const QImage& Image(int index) const { return FImages.at(size_t(index)); }
    /// Appends an image; answers its index.
    int Add(QImage image)
    {
        FImages.push_back(std::move(image));
        return Count() - 1;
    }
    /// Removes every image.
    void Clear() { FImages.clear(); }

private:
    std::vector<QImage> FImages;
};
