/*
 * Wraps the common control's tree view: the calls turn into TVM_ messages, and the control itself
 * holds the nodes, labels and numbers. Questions come back through Notify, which passes them to
 * OnExpanding, OnChange and OnHasChildren. Expansion has two ways in, the user's and Expand, and
 * both go through AllowExpanding; the flag expandingFromCode keeps the handler from being asked
 * twice.
 */
#include "TreeView.h"

#include "Application.h"
#include "Form.h"

namespace zkrset {

void TTreeView::CreateHandle(const ControlDef&, HWND parent, const TRect& place)
{
    Attach(MakeWindow(WC_TREEVIEWA, nullptr, WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS |
                      TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS, WS_EX_CLIENTEDGE,
                      parent, place, id));
}

void TTreeView::Clear() { SendMessageA(hwnd, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT)); }

TTreeView::Node TTreeView::Add(Node parent, const std::string& label, LPARAM data, int image,
                               int selectedImage, bool childrenLater)
{
    TVINSERTSTRUCTA insert = {};
    insert.hParent = parent ? parent : TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.pszText = const_cast<char*>(label.c_str());
    insert.item.lParam = data;
    insert.item.iImage = image;
    insert.item.iSelectedImage = selectedImage;
    if (childrenLater) {
        insert.item.mask |= TVIF_CHILDREN;
        // The control stores no answer yet; it sends TVN_GETDISPINFO when it needs one, and Notify
        // replies from OnHasChildren.
        insert.item.cChildren = I_CHILDRENCALLBACK;
    }
    Node node = reinterpret_cast<Node>(
        SendMessageA(hwnd, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    if (!node)
        throw Exception("TVM_INSERTITEM");
    return node;
}

void TTreeView::SetHasChildren(Node node, bool hasChildren)
{
    // A fixed 1 or 0 replaces a pending callback, so OnHasChildren is no longer asked for this
    // node.
    TVITEMA item = {};
    item.mask = TVIF_CHILDREN;
    item.hItem = node;
    item.cChildren = hasChildren ? 1 : 0;
    SendMessageA(hwnd, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

void TTreeView::SetHasChildrenLater(Node node)
{
    TVITEMA item = {};
    item.mask = TVIF_CHILDREN;
    item.hItem = node;
    item.cChildren = I_CHILDRENCALLBACK;
    SendMessageA(hwnd, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

void TTreeView::SetImage(Node node, int image)
{
    TVITEMA item = {};
    item.mask = TVIF_IMAGE;
    item.hItem = node;
    item.iImage = image;
    SendMessageA(hwnd, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

void TTreeView::SetImages(const TImageList& images)
{
    // Only the handle is passed and the control does not take ownership, so images must outlive
    // its use by the tree.
    SendMessageA(hwnd, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images.Handle()));
}

void TTreeView::SetIndent(int designedPixels)
{
    SendMessageA(hwnd, TVM_SETINDENT, form->Scale(designedPixels), 0);
}

static TTreeView::Node NextItem(HWND tree, UINT relation, TTreeView::Node node)
{
    return reinterpret_cast<TTreeView::Node>(
        SendMessageA(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(node)));
}

TTreeView::Node TTreeView::FirstChild(Node node) const
{
    // A null node means the top level, so a null result of another lookup must not be passed on
    // here by accident: it would start again at the first root.
    return node ? NextItem(hwnd, TVGN_CHILD, node) : NextItem(hwnd, TVGN_ROOT, nullptr);
}
TTreeView::Node TTreeView::NextSibling(Node node) const { return NextItem(hwnd, TVGN_NEXT, node); }
TTreeView::Node TTreeView::Parent(Node node) const { return NextItem(hwnd, TVGN_PARENT, node); }
TTreeView::Node TTreeView::FirstVisible() const { return NextItem(hwnd, TVGN_FIRSTVISIBLE, nullptr); }
TTreeView::Node TTreeView::Selected() const { return NextItem(hwnd, TVGN_CARET, nullptr); }

std::string TTreeView::Label(Node node) const
{
    char text[4096];
    text[0] = '\0';
    TVITEMA item = {};
    item.mask = TVIF_TEXT;
    item.hItem = node;
    item.pszText = text;
    // The size includes the closing zero, so a label comes back with at most 4095 bytes.
    item.cchTextMax = static_cast<int>(sizeof text);
    SendMessageA(hwnd, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    // The control may point pszText at a buffer of its own instead of filling text, so the result
    // is read through the item.
    return item.pszText ? std::string(item.pszText) : std::string();
}

// Fetches the fields chosen by mask. The item starts zeroed, so when the message fails the callers
// get 0.
static TVITEMA ItemOf(HWND tree, TTreeView::Node node, UINT mask)
{
    TVITEMA item = {};
    item.mask = mask;
    item.hItem = node;
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    return item;
}

LPARAM TTreeView::Data(Node node) const { return ItemOf(hwnd, node, TVIF_PARAM).lParam; }
int TTreeView::Image(Node node) const { return ItemOf(hwnd, node, TVIF_IMAGE).iImage; }
int TTreeView::SelectedImage(Node node) const
{
    return ItemOf(hwnd, node, TVIF_SELECTEDIMAGE).iSelectedImage;
}
// For a node left to the callback this question itself makes the control ask Notify, so
// OnHasChildren may run inside it.
bool TTreeView::HasChildren(Node node) const { return ItemOf(hwnd, node, TVIF_CHILDREN).cChildren != 0; }

int TTreeView::Level(Node node) const
{
    int level = 0;
    // Counts the steps up to the top: a grandchild of a top-level node has two ancestors and gives
    // 2.
    while ((node = Parent(node)) != nullptr)
        ++level;
    return level;
}

bool TTreeView::Expanded(Node node) const
{
    // Asked with TVM_GETITEM: the state-only message is newer than comctl32 4.71.
    TVITEMA item = {};
    item.mask = TVIF_HANDLE | TVIF_STATE;
    item.hItem = node;
    item.stateMask = TVIS_EXPANDED;
    SendMessageA(hwnd, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    return (item.state & TVIS_EXPANDED) != 0;
}

// Lets the handler change allow through a reference. Without a handler, or while the form is
// silent, the node may open.
bool TTreeView::AllowExpanding(Node node)
{
    bool allow = true;
    if (OnExpanding && !form->Silent())
        form->Run([&](TObject* sender) { OnExpanding(sender, node, allow); }, this);
    return allow;
}

// The system asks the handler only at a node's first expansion by code, so
// the handler is asked here, every time, and the system's question ignored.
void TTreeView::Expand(Node node)
{
    if (!AllowExpanding(node))
        return;
    // The control sends its notification before TVM_EXPAND returns, so the flag needs to cover
    // just this call. Left set, it would let the user's later expansions pass without asking the
    // handler.
    expandingFromCode = true;
    SendMessageA(hwnd, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(node));
    expandingFromCode = false;
}

void TTreeView::Collapse(Node node)
{
    SendMessageA(hwnd, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(node));
}

void TTreeView::CollapseAll()
{
    // Depth first, children before their parent.
    std::function<void(Node)> walk = [&](Node first) {
        for (Node n = first; n; n = NextSibling(n)) {
            // n is not null here, which matters because FirstChild(nullptr) would return to the
            // top level and the recursion would not end. A leaf gives null and ends the inner loop
            // at once.
            walk(FirstChild(n));
            Collapse(n);
        }
    };
    walk(FirstChild(nullptr));
}

void TTreeView::Select(Node node)
{
    SendMessageA(hwnd, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(node));
}

LRESULT TTreeView::Notify(NMHDR* nm)
{
    auto* tv = reinterpret_cast<NMTREEVIEWA*>(nm);
    // The notification also comes for collapsing, which the test of action lets through unasked.
    if (nm->code == TVN_ITEMEXPANDINGA && (tv->action & TVE_EXPAND) && !expandingFromCode)
        return AllowExpanding(tv->itemNew.hItem) ? FALSE : TRUE;  // TRUE refuses
    if (nm->code == TVN_SELCHANGEDA)
        Fire(OnChange);
    if (nm->code == TVN_GETDISPINFOA) {
        TVITEMA& item = reinterpret_cast<NMTVDISPINFOA*>(nm)->item;
        if (item.mask & TVIF_CHILDREN) {
            bool has = false;
            // Without a handler the answer is no, and the node is drawn without a button.
            form->Run([&](TObject*) { has = OnHasChildren && OnHasChildren(item.hItem); }, this);
            item.cChildren = has ? 1 : 0;
            item.mask |= TVIF_DI_SETITEM;  // kept: not asked again
        }
    }
    return 0;
}

}  // namespace zkrset
