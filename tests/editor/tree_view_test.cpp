// The tree view: nodes read on demand when they open, and the selection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Forms.h"
#include "editor_fixture.h"

namespace zkrset {

namespace {

// Builds a form with one tree view whose handlers add children on demand and log what they are
// asked, then opens nodes by code and by keyboard. The expanding handler fills a node the first
// time and refuses the one labelled "closed". The change handler logs the selected label. The
// tests compare both logs with the state of the tree.
const FormDef kTreeForm = {"tree", 300, 300, 120, "ＭＳ Ｐゴシック", 15, SHIFTJIS_CHARSET, 0};

// A tree whose nodes get their children when they first open, as a
// registry browser does.
class TreeForm : public TForm {
public:
    TreeForm()
    {
        const ControlDef layout[] = {{&tv, nullptr, "tv", "", {8, 8, 280, 280}}};
        CreateForm(kTreeForm, layout);
        tv.SetIndent(19);
        tv.OnExpanding = [this](TObject*, TTreeView::Node node, bool& allow) {
            // Logged before the decision, so a refused request leaves its trace too.
            opened.push_back(tv.Label(node));
            allow = tv.Label(node) != "closed";
            // The check for an existing child keeps a second opening from adding "A" and "b"
            // again, and a refused node gets no children at all.
            if (!tv.FirstChild(node) && allow)
                for (const char* name : {"A", "b"}) {
                    // The label carries the parent's whole label as a path. The 7 is the node's
                    // data, read back through Data in the keyboard test.
                    TTreeView::Node child = tv.Add(node, tv.Label(node) + "\\" + name, 7, 0, 1);
                    tv.SetHasChildren(child, true);
                }
        };
        tv.OnChange = [this](TObject*) { changes.push_back(tv.Label(tv.Selected())); };
        top = tv.Add(nullptr, "ﾏｲ ｺﾝﾋﾟｭｰﾀ", 0, 0, 1);
        // Marks the node as having children while it has none yet; the control needs this to offer
        // the node for opening, which is what calls the handler.
        tv.SetHasChildren(top, true);
        closed = tv.Add(nullptr, "closed", 1, 0, 1);
        tv.SetHasChildren(closed, true);
    }
    TTreeView tv;
    TTreeView::Node top = nullptr, closed = nullptr;
    std::vector<std::string> opened, changes;
};

std::vector<std::string> Children(TTreeView& tv, TTreeView::Node node)
{
    std::vector<std::string> labels;
    // Walks the direct children in the order the tree shows them; a node without children gives an
    // empty list.
    for (TTreeView::Node n = tv.FirstChild(node); n; n = tv.NextSibling(n))
        labels.push_back(tv.Label(n));
    return labels;
}

}  // namespace

TEST(TreeView, ExpandAsksTheHandlerEveryTime)
{
    TreeForm form;
    form.Show();
    form.tv.Expand(form.top);
    EXPECT_TRUE(form.tv.Expanded(form.top));
    EXPECT_EQ((std::vector<std::string>{"ﾏｲ ｺﾝﾋﾟｭｰﾀ\\A", "ﾏｲ ｺﾝﾋﾟｭｰﾀ\\b"}), Children(form.tv, form.top));
    form.tv.CollapseAll();
    EXPECT_FALSE(form.tv.Expanded(form.top));
    form.tv.Expand(form.top);  // the children stay; the handler is asked again
    EXPECT_EQ(2u, Children(form.tv, form.top).size());
    // Two entries for two calls of Expand, although the second found the children already there.
    EXPECT_EQ((std::vector<std::string>{"ﾏｲ ｺﾝﾋﾟｭｰﾀ", "ﾏｲ ｺﾝﾋﾟｭｰﾀ"}), form.opened);

    form.tv.Expand(form.closed);  // refused
    EXPECT_FALSE(form.tv.Expanded(form.closed));
    EXPECT_TRUE(Children(form.tv, form.closed).empty());
}

TEST(TreeView, TheUserOpensANodeWithTheKeyboard)
{
    TreeForm form;
    form.Show();
    form.tv.Select(form.top);
    form.tv.SetFocus();
    // The right arrow opens a closed node and leaves the selection on it, so the down arrow is
    // needed to reach the first child.
    PressKey(VK_RIGHT);
    EXPECT_EQ(std::vector<std::string>{"ﾏｲ ｺﾝﾋﾟｭｰﾀ"}, form.opened);
    EXPECT_TRUE(form.tv.Expanded(form.top));
    PressKey(VK_DOWN);  // onto the first child
    TTreeView::Node child = form.tv.Selected();
    EXPECT_EQ("ﾏｲ ｺﾝﾋﾟｭｰﾀ\\A", form.tv.Label(child));
    EXPECT_EQ(1, form.tv.Level(child));
    EXPECT_EQ(7, form.tv.Data(child));
    EXPECT_EQ(form.top, form.tv.Parent(child));
    // Selecting by code is logged like selecting by key, and opening the node adds no entry.
    EXPECT_EQ((std::vector<std::string>{"ﾏｲ ｺﾝﾋﾟｭｰﾀ", "ﾏｲ ｺﾝﾋﾟｭｰﾀ\\A"}), form.changes);
}

}  // namespace zkrset
