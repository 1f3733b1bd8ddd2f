/*
 * Keeps a masked image list whose pictures share one size. Create comes before any adding: it sets
 * the size AddIcon loads at, and calling it again discards the earlier list with its pictures.
 */
#include "ImageList.h"

#include "Application.h"

namespace zkrset {

TImageList::~TImageList()
{
    if (list)
        ImageList_Destroy(list);
}

void TImageList::Create(int w, int h)
{
    if (list)
        ImageList_Destroy(list);
    width = w;
    height = h;
    list = ImageList_Create(width, height, ILC_COLOR24 | ILC_MASK, 4, 4);
}

int TImageList::AddIcon(int resourceId)
{
    HICON icon = static_cast<HICON>(LoadImageA(Application.Instance(), MAKEINTRESOURCEA(resourceId),
                                               IMAGE_ICON, width, height, LR_DEFAULTCOLOR));
    if (!icon)
        throw Exception("LoadImage icon " + std::to_string(resourceId));
    int index = ImageList_ReplaceIcon(list, -1, icon);  // -1: added at the end
    // The image list holds its own copy, so the loaded icon is released here.
    DestroyIcon(icon);
    return index;
}

int TImageList::AddMasked(HBITMAP picture, COLORREF mask) { return ImageList_AddMasked(list, picture, mask); }
int TImageList::Count() const { return ImageList_GetImageCount(list); }

}  // namespace zkrset
