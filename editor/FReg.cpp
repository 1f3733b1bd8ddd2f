#include "FReg.h"

#include <algorithm>
#include <cstring>

#include "Product.h"
#include "forms/Sjis.h"

namespace zkrset {

TfrmReg* frmReg = nullptr;

namespace {

const FormDef kForm = {"レジストリキーの指定", 424, 357, 120, "ＭＳ Ｐゴシック", 15,
                       SHIFTJIS_CHARSET, 0};

const char kTopName[] = "ﾏｲ ｺﾝﾋﾟｭｰﾀ";

// The first child of node labelled exactly text, or nullptr.
TTreeView::Node ChildLabelled(const TTreeView& tree, TTreeView::Node node, const std::string& text)
{
    for (TTreeView::Node child = tree.FirstChild(node); child; child = tree.NextSibling(child))
        if (tree.Label(child) == text)
            return child;
    return nullptr;
}

}  // namespace

TfrmReg::TfrmReg() : RegReader(new CRegistry())
{
    const ControlDef layout[] = {
        {&tvReg, nullptr, "tvReg", "", {16, 16, 393, 281}},
        {&cmdCancel, nullptr, "cmdCancel", "ｷｬﾝｾﾙ", {216, 312, 89, 33}, cpCancel},
        {&cmdOk, nullptr, "cmdOk", "ok", {320, 312, 89, 33}, cpDefault},
    };
    OnCreate = Bind(this, &TfrmReg::FormCreate);
    CreateForm(kForm, layout);
    OnShow = Bind(this, &TfrmReg::FormShow);
    OnClose = Bind(this, &TfrmReg::FormClose);
    cmdOk.OnClick = Bind(this, &TfrmReg::cmdOkClick);
    cmdCancel.OnClick = Bind(this, &TfrmReg::cmdCancelClick);
}

TTreeView::Node TfrmReg::AddKeyNode(TTreeView::Node parent, const std::string& name,
                                    const std::string& path, bool childrenLater)
{
    KeyPaths.push_back(path);
    return tvReg.Add(parent, name, static_cast<LPARAM>(KeyPaths.size() - 1), riNormal, riSelected,
                     childrenLater);
}

void TfrmReg::FormCreate(TObject*)
{
    lmlReg.Create(16, 16);
    for (int id : {ZKR_IDI_REG_DOT, ZKR_IDI_REG_ARROW, ZKR_IDI_REG_TRAIL})
        lmlReg.AddIcon(id);
    tvReg.SetImages(lmlReg);
    tvReg.SetIndent(19);
    tvReg.OnExpanding = [this](TObject* sender, TTreeView::Node node, bool& allow) {
        tvRegExpanding(sender, node, allow);
    };
    tvReg.OnChange = Bind(this, &TfrmReg::tvRegChange);
    tvReg.OnHasChildren = [this](TTreeView::Node node) { return tvRegHasChildren(node); };

    tvReg.Clear();
    TTreeView::Node top = AddKeyNode(nullptr, kTopName, kTopName);
    for (const RegistryRoot& root : kRegistryRoots) {
        TTreeView::Node node = AddKeyNode(top, root.name, root.name);
        RegReader->SetRootKey(root.key);
        bool hasChildren = RegReader->OpenKeyRead("") && RegReader->HasSubKeys();
        tvReg.SetHasChildren(node, hasChildren);
        RegReader->CloseKey();
    }
    tvReg.Expand(top);
}

std::string TfrmReg::SplitKeyText(const std::string& text)
{
    RootName.clear();
    for (const RegistryRoot& root : kRegistryRoots) {
        if (text.compare(0, strlen(root.name), root.name) == 0) {
            RegReader->SetRootKey(root.key);
            RootName = root.name;
            break;
        }
    }
    // No root name has a double-byte character, and a backslash byte after
    // one ends a character: the first backslash is found by characters.
    size_t slash = FindFirstChar(text, "\\");
    return slash == std::string::npos ? std::string() : text.substr(slash + 1);
}

void TfrmReg::tvRegExpanding(TObject*, TTreeView::Node node, bool& allow)
{
    allow = true;
    if (tvReg.FirstChild(node))
        return;  // read once, at the first expansion
    HourGlass wait;
    std::string path = KeyPaths.at(static_cast<size_t>(tvReg.Data(node)));
    std::string rest = SplitKeyText(path);

    std::vector<std::string> names;
    if (RegReader->OpenKeyRead(rest))
        names = RegReader->GetKeyNames();
    RegReader->CloseKey();
    // The registry mostly lists them in this order already.
    if (!std::is_sorted(names.begin(), names.end(), LessText))
        std::stable_sort(names.begin(), names.end(), LessText);

    // Each child's expand button waits until the tree shows the child.
    UpdateGuard hold(tvReg);
    for (const std::string& name : names)
        AddKeyNode(node, name, path + "\\" + name, true);
}

bool TfrmReg::tvRegHasChildren(TTreeView::Node node)
{
    // Asked in the middle of other work: the root name split last stays.
    std::string rootName = RootName;
    std::string rest = SplitKeyText(KeyPaths.at(static_cast<size_t>(tvReg.Data(node))));
    bool has = RegReader->OpenKeyRead(rest) && RegReader->HasSubKeys();
    RegReader->CloseKey();
    RootName = rootName;
    return has;
}

void TfrmReg::Unmark()
{
    for (TTreeView::Node node : MarkedNodes)
        tvReg.SetImage(node, riNormal);
    MarkedNodes.clear();
}

void TfrmReg::tvRegChange(TObject*)
{
    Unmark();
    TTreeView::Node selected = tvReg.Selected();
    if (!selected) {
        MarkedCount = -1;
        return;
    }
    MarkedCount = tvReg.Level(selected);
    for (TTreeView::Node node = tvReg.Parent(selected); node; node = tvReg.Parent(node)) {
        tvReg.SetImage(node, riAncestor);
        MarkedNodes.push_back(node);
    }
    InvalidateRect(tvReg.Handle(), nullptr, TRUE);
}

void TfrmReg::FormShow(TObject*)
{
    HourGlass wait;
    UpdateGuard hold(tvReg);
    tvReg.CollapseAll();
    TTreeView::Node top = tvReg.FirstVisible();
    tvReg.Expand(top);
    TTreeView::Node node = KeyText.empty() ? nullptr : WalkTo(top, KeyText);
    SelectAndMark(node ? node : top);
}

// Selecting a node that is selected already changes nothing in the tree,
// yet the closing released the trail: it is drawn anew either way.
void TfrmReg::SelectAndMark(TTreeView::Node node)
{
    tvReg.Select(node);
    tvRegChange(nullptr);
}

TTreeView::Node TfrmReg::WalkTo(TTreeView::Node top, const std::string& keyText)
{
    std::string rest = SplitKeyText(keyText);
    TTreeView::Node node = ChildLabelled(tvReg, top, RootName);
    if (!node)
        return nullptr;
    // Down the tree part by part, as far as the parts match exactly.  A
    // trailing backslash leaves an empty last part: its node is expanded
    // and no child matches.
    for (bool more = !rest.empty(); more;) {
        size_t slash = FindFirstChar(rest, "\\");
        std::string part = rest.substr(0, slash);
        tvReg.Expand(node);
        // No key has an empty name: an empty part matches nothing.
        TTreeView::Node child = part.empty() ? nullptr : ChildLabelled(tvReg, node, part);
        if (!child)
            break;
        node = child;
        more = slash != std::string::npos;
        if (more)
            rest.erase(0, slash + 1);
    }
    return node;
}

void TfrmReg::FormClose(TObject*)
{
    Unmark();
    MarkedCount = -1;
}

void TfrmReg::cmdOkClick(TObject*)
{
    TTreeView::Node selected = tvReg.Selected();
    KeyText = selected ? KeyPaths.at(static_cast<size_t>(tvReg.Data(selected))) : std::string();
    SetModalResult(mrOk);
    Close();
}

void TfrmReg::cmdCancelClick(TObject*)
{
    KeyText.clear();
    SetModalResult(mrCancel);
    Close();
}

}  // namespace zkrset
