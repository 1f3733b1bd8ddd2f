// The tree view control, whose nodes carry a number and a picture of an
// image list.
#pragma once
#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <string>

#include "Control.h"
#include "ImageList.h"

namespace zkrset {

// Tree view whose nodes carry a number.  OnChange when the selection moves
// (from code too); OnExpanding before a node opens, by the user or by
// Expand, where the handler may add the node's children or refuse.
class TTreeView : public TControl {
public:
    using Node = HTREEITEM;
    std::function<void(TObject* sender, Node node, bool& allow)> OnExpanding;

    void Clear();
    // Adds a last child of parent (nullptr: a top-level node); childrenLater
    // as for SetHasChildrenLater.
    Node Add(Node parent, const std::string& label, LPARAM data, int image, int selectedImage,
             bool childrenLater = false);
    // Draws the expand button before any child exists.
    void SetHasChildren(Node node, bool hasChildren);
    // Leaves the expand button to OnHasChildren, asked once, when the node
    // is first drawn or asked about: a node of thousands of children costs
    // only the children shown.
    void SetHasChildrenLater(Node node);
    std::function<bool(Node node)> OnHasChildren;
    void SetImage(Node node, int image);
    void SetImages(const TImageList& images);
    void SetIndent(int designedPixels);

    Node FirstChild(Node node) const;  // nullptr: the first top-level node
    Node NextSibling(Node node) const;
    Node Parent(Node node) const;
    Node FirstVisible() const;
    std::string Label(Node node) const;
    LPARAM Data(Node node) const;
    int Image(Node node) const;
    int SelectedImage(Node node) const;
    // The flag that draws the expand button.
    bool HasChildren(Node node) const;
    int Level(Node node) const;  // 0 for a top-level node
    bool Expanded(Node node) const;

    void Expand(Node node);
    void Collapse(Node node);
    void CollapseAll();
    void Select(Node node);
    Node Selected() const;
    LRESULT Notify(NMHDR* nm) override;

protected:
    void CreateHandle(const ControlDef& def, HWND parent, const TRect& place) override;

private:
    bool AllowExpanding(Node node);
    bool expandingFromCode = false;
};

}  // namespace zkrset
