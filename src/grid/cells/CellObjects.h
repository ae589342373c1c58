// Objects a cell graphic carries besides its own fields: bitmaps, icons and
// pictures (a QImage each), a file picture (a file name and its size), the
// captions of a radio group and the image indices of an image cell.  A
// TCellGraphic that created the object owns it (see its destructor).
#pragma once

#include "Types.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

class TCellBitmap : public TObject {
public:
    TCellBitmap() = default;
    explicit TCellBitmap(QImage image) : Image(std::move(image)) {}
    QImage Image;
};

class TCellIcon : public TObject {
public:
    TCellIcon() = default;
    explicit TCellIcon(QImage image) : Image(std::move(image)) {}
    QImage Image;
};

class TCellPicture : public TObject {
public:
    TCellPicture() = default;
    explicit TCellPicture(QImage image) : Image(std::move(image)) {}
    QImage Image;
};

// A picture kept as a file reference; the grid loads it when it draws it.
class TCellFilePicture : public TObject {
public:
    QString Filename;
    int32_t Width = 0;
    int32_t Height = 0;
};

class TCellStrings : public TObject {
public:
    TCellStrings() = default;
    explicit TCellStrings(QStringList strings) : Strings(std::move(strings)) {}
    QStringList Strings;
};

class TCellIntegers : public TObject {
public:
    std::vector<int32_t> Items;
    // Told after each change made through the methods below (a multi-image cell's list
    // repaints its cell); writing Items directly tells nobody.
    std::function<void()> OnChange;
    void Add(int32_t value)
    {
        Items.push_back(value);
        Changed();
    }
    void Set(size_t index, int32_t value)
    {
        if (index < Items.size())
            Items[index] = value;
        Changed();
    }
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

// The images a grid's image-list cells (ctImageList, ctDataImage, ctImages) show by
// index.  The grid does not own it: a program gives several grids one list.
class TGridImageList : public TObject {
public:
    int Count() const { return int(FImages.size()); }
    const QImage& Image(int index) const { return FImages.at(size_t(index)); }
    int Add(QImage image)
    {
        FImages.push_back(std::move(image));
        return Count() - 1;
    }
    void Clear() { FImages.clear(); }

private:
    std::vector<QImage> FImages;
};
