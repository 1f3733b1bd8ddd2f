// An image list: small pictures for the nodes of a tree view, owned.
#pragma once
#include <windows.h>

#include <commctrl.h>

namespace zkrset {

class TImageList {
public:
    TImageList() = default;
    ~TImageList();
    TImageList(const TImageList&) = delete;
    TImageList& operator=(const TImageList&) = delete;

    void Create(int width, int height);
    int Width() const { return width; }
    int Height() const { return height; }
    // Adds a picture whose pixels of the mask colour are transparent;
    // returns its index.  The bitmap stays the caller's.
    int AddMasked(HBITMAP picture, COLORREF mask);
    // Adds an icon of the program's resources at the list's size; returns
    // its index.
    int AddIcon(int resourceId);
    int Count() const;
    HIMAGELIST Handle() const { return list; }

private:
    HIMAGELIST list = nullptr;
    int width = 0, height = 0;
};

}  // namespace zkrset
