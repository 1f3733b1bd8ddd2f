// The registry key picker over the real registry of the test prefix, with
// the fixture keys of picker-keys.reg below kFixture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FReg.h"
#include "Product.h"
#include "editor_fixture.h"

namespace zkrset {

namespace {

// This text doubles as a node path: it starts with a root's name exactly as the tree labels it, so
// a node's entry in Paths() can be compared with it directly.
const std::string kFixture = "HKEY_CURRENT_USER\\Software\\ZKR Picker Test";
// The label of the top node and also its entry in Paths(); the paths of the roots and keys below
// it do not include it.
const char kTop[] = "ﾏｲ ｺﾝﾋﾟｭｰﾀ";

class KeyPicker : public ::testing::Test {
protected:
    KeyPicker() { Application.Title = ZKR_APP_TITLE; }
    TfrmReg picker;
    // Bound to a member of picker, so it has to stay declared after picker.
    TTreeView& tv = picker.tvReg;

    // Runs the show sequence for a key text, as an opening does.
    void Open(const std::string& keyText)
    {
        // KeyText must be set before Show, which acts on it. Tests call Open again without hiding
        // the form, so an opening may start on a tree that still has the previous trail.
        picker.KeyText = keyText;
        picker.Show();
        Pump();
    }
    void TearDown() override { picker.Hide(); }

    std::string PathOf(TTreeView::Node node) const
    {
        // A node's data is its index in Paths(). An index out of range makes at() throw, which
        // fails the test instead of reading past the end.
        return picker.Paths().at(static_cast<size_t>(tv.Data(node)));
    }
    std::vector<std::string> ChildLabels(TTreeView::Node node) const
    {
        std::vector<std::string> labels;
        for (TTreeView::Node n = tv.FirstChild(node); n; n = tv.NextSibling(n))
            labels.push_back(tv.Label(n));
        return labels;
    }
    // Every node that is expanded, and every node showing the ancestor's
    // arrow, by full key text.
    void Walk(TTreeView::Node first, std::vector<std::string>& expanded,
              std::vector<std::string>& marked) const
    {
        // Siblings are handled in the loop and children by recursion, so a parent is listed before
        // its children. That gives the same top-down order as Trail, and the vectors can be
        // compared as they are.
        for (TTreeView::Node n = first; n; n = tv.NextSibling(n)) {
            if (tv.Expanded(n))
                expanded.push_back(PathOf(n));
            if (tv.Image(n) == riAncestor)
                marked.push_back(PathOf(n));
            Walk(tv.FirstChild(n), expanded, marked);
        }
    }
};

// The key texts leading from the top node down to path.
std::vector<std::string> Trail(const std::string& path)
{
    // Each backslash adds the text before it, so path itself is left out:
    // "HKEY_CURRENT_USER\Software\X" gives the top node, "HKEY_CURRENT_USER" and
    // "HKEY_CURRENT_USER\Software". A bare root gives the top node alone.
    std::vector<std::string> trail = {kTop};
    for (size_t at = path.find('\\'); at != std::string::npos; at = path.find('\\', at + 1))
        trail.push_back(path.substr(0, at));
    return trail;
}

}  // namespace

// Looks at the tree as construction leaves it, without any Show.
TEST_F(KeyPicker, StartsWithTheTopNodeAndTheSixRoots)
{
    TTreeView::Node top = tv.FirstChild(nullptr);
    EXPECT_EQ(kTop, tv.Label(top));
    EXPECT_EQ(nullptr, tv.NextSibling(top));
    EXPECT_EQ((std::vector<std::string>{"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE",
                                        "HKEY_USERS", "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA"}),
              ChildLabels(top));
    EXPECT_EQ((std::vector<std::string>{kTop, "HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",
                                        "HKEY_LOCAL_MACHINE", "HKEY_USERS", "HKEY_CURRENT_CONFIG",
                                        "HKEY_DYN_DATA"}),
              picker.Paths());
    TTreeView::Node hkcu = tv.NextSibling(tv.FirstChild(top));
    // The node claims children although none have been added, so it can be opened and its keys
    // read then.
    EXPECT_TRUE(tv.HasChildren(hkcu));
    EXPECT_EQ(nullptr, tv.FirstChild(hkcu));  // nothing read before it opens
    EXPECT_EQ(riNormal, tv.Image(hkcu));
    EXPECT_EQ(riSelected, tv.SelectedImage(hkcu));
    EXPECT_EQ("レジストリキーの指定", picker.Caption());
}

// Where an opening lands for a key text: the node selected, the nodes left
// expanded, the trail of arrows.
TEST_F(KeyPicker, OpensOnTheDeepestNodeTheTextNames)
{
    const std::string deep = kFixture + "\\Deep\\Level1\\Level2";
    const struct {
        std::string text;
        std::string selected;
        // True where the text goes on to a name the tree does not have, as with Deep\None\Level2
        // stopping at Deep. A trailing backslash depends on the level: "HKEY_CURRENT_USER\" leaves
        // the root closed, while "Order\" opens Order.
        bool selectedExpanded;
    } cases[] = {
        {"", kTop, true},
        {deep, deep, false},
        {kFixture + "\\日本語のキー\\ポート", kFixture + "\\日本語のキー\\ポート", false},
        {"hkey_current_user\\software", kTop, true},          // no root matches
        {"HKEY_CURRENT_USER\\software", "HKEY_CURRENT_USER", true},  // stored as Software
        {"HKEY_CURRENT_USER\\", "HKEY_CURRENT_USER", false},
        {kFixture + "\\Order\\", kFixture + "\\Order", true},
        {"HKEY_CURRENT_USERX\\Software", "HKEY_CURRENT_USER\\Software", false},  // a prefix
        {kFixture + "\\Deep\\None\\Level2", kFixture + "\\Deep", true},
        {"HKEY_USERS", "HKEY_USERS", false},
        {"anything", kTop, true},
    };
    // All rows share one picker, so each opening also has to undo the arrows and expansions of the
    // row before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Open(c.text);
        TTreeView::Node selected = tv.Selected();
        ASSERT_NE(nullptr, selected);
        EXPECT_EQ(c.selected, PathOf(selected));
        EXPECT_EQ(riSelected, tv.SelectedImage(selected));
        EXPECT_NE(riAncestor, tv.Image(selected));

        std::vector<std::string> expanded, marked;
        Walk(tv.FirstChild(nullptr), expanded, marked);
        // The top node has no ancestors, but Trail starts with it for whatever path it is given,
        // hence the separate case.
        std::vector<std::string> trail = c.selected == kTop ? std::vector<std::string>() : Trail(c.selected);
        EXPECT_EQ(trail, marked);  // the old trail is gone
        std::vector<std::string> open = trail;
        if (c.selectedExpanded)
            open.push_back(c.selected);
        EXPECT_EQ(open, expanded);  // every other node collapsed
        // For deep this is 6: the top node and the five keys above Level2.
        EXPECT_EQ(static_cast<int>(trail.size()), picker.MarkCount());
    }
}

TEST_F(KeyPicker, ListsSubKeysWithoutRegardToCaseAndMarksTheLeaves)
{
    // The trailing backslash makes the opening expand Order itself, so its children are already in
    // the tree to be listed.
    Open(kFixture + "\\Order\\");
    TTreeView::Node order = tv.Selected();
    EXPECT_EQ((std::vector<std::string>{"A", "b", "c"}), ChildLabels(order));
    for (TTreeView::Node n = tv.FirstChild(order); n; n = tv.NextSibling(n))
        EXPECT_FALSE(tv.HasChildren(n)) << tv.Label(n);

    Open(kFixture + "\\");
    TTreeView::Node fixture = tv.Selected();
    EXPECT_EQ((std::vector<std::string>{"Deep", "Leaf", "Many", "Order", "日本語のキー"}), ChildLabels(fixture));
    std::vector<bool> flags;
    for (TTreeView::Node n = tv.FirstChild(fixture); n; n = tv.NextSibling(n))
        flags.push_back(tv.HasChildren(n));
    EXPECT_EQ((std::vector<bool>{true, false, true, true, true}), flags);
}

TEST_F(KeyPicker, ReadsEachKeyOnceAndShowsNoLaterKey)
{
    const std::string sub = "Software\\ZKR Picker Test\\Later";
    // Removes what an interrupted run may have left. Second must be absent when Later is first
    // read, or the test would prove nothing; the result is ignored because the key is normally not
    // there.
    RegDeleteKeyA(HKEY_CURRENT_USER, (sub + "\\Second").c_str());
    HKEY key;
    // RegCreateKeyA also creates Later on the way to First.
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyA(HKEY_CURRENT_USER, (sub + "\\First").c_str(), &key));
    RegCloseKey(key);

    Open(kFixture + "\\Later\\First");
    EXPECT_EQ(kFixture + "\\Later\\First", PathOf(tv.Selected()));
    size_t known = picker.Paths().size();
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyA(HKEY_CURRENT_USER, (sub + "\\Second").c_str(), &key));
    RegCloseKey(key);

    Open(kFixture + "\\Later\\Second");
    EXPECT_EQ(kFixture + "\\Later", PathOf(tv.Selected()));  // not read again
    EXPECT_EQ(known, picker.Paths().size());
    Open(kFixture + "\\Later\\First");
    EXPECT_EQ(known, picker.Paths().size());  // the paths only ever grow

    // Subkeys go first, since a key that still has some is not deleted. A leftover Later would
    // also turn up in the child list that the previous test expects of the fixture key.
    RegDeleteKeyA(HKEY_CURRENT_USER, (sub + "\\Second").c_str());
    RegDeleteKeyA(HKEY_CURRENT_USER, (sub + "\\First").c_str());
    RegDeleteKeyA(HKEY_CURRENT_USER, sub.c_str());
}

TEST_F(KeyPicker, OkHandsBackTheSelectedKeyCancelAnEmptyText)
{
    const struct {
        std::string in;
        const char* way;  // ok, cancel, esc, closebox
        std::string out;
    } cases[] = {
        {kFixture + "\\Deep\\Level1", "ok", kFixture + "\\Deep\\Level1"},
        {"HKEY_USERS", "ok", "HKEY_USERS"},
        {"", "ok", kTop},  // handed back, and refused by the entry dialog
        {"hkey_users", "enter", kTop},
        {kFixture, "cancel", ""},
        {kFixture, "esc", ""},
        {"HKEY_CURRENT_USERX", "closebox", "HKEY_CURRENT_USERX"},  // left as it came
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in + " " + c.way);
        std::string way = c.way;
        // Neither a count nor the -1 of a closed picker, so the check below fails if the lambda
        // never ran.
        int marksWhileOpen = -2;
        // Has to be set up before ShowModal, which returns only once the picker has been closed
        // from inside its own loop.
        DuringNextLoop([&] {
            marksWhileOpen = picker.MarkCount();
            if (way == "ok")
                SendMessageA(picker.cmdOk.Handle(), BM_CLICK, 0, 0);
            else if (way == "cancel")
                SendMessageA(picker.cmdCancel.Handle(), BM_CLICK, 0, 0);
            else if (way == "esc")
                PressKey(VK_ESCAPE);
            else if (way == "enter")
                PressKey(VK_RETURN);
            else
                PostMessageA(picker.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
        });
        picker.KeyText = c.in;
        picker.ShowModal();
        EXPECT_EQ(c.out, picker.KeyText);
        EXPECT_FALSE(picker.Visible());
        EXPECT_GE(marksWhileOpen, 0);
        EXPECT_EQ(-1, picker.MarkCount());  // released on closing
    }
}

TEST_F(KeyPicker, TheTreeComesFirstInTheTabOrder)
{
    DuringNextLoop([&] {
        EXPECT_TRUE(tv.Focused());
        PressKey(VK_TAB);
        EXPECT_TRUE(picker.cmdCancel.Focused());
        PressKey(VK_TAB);
        EXPECT_TRUE(picker.cmdOk.Focused());
        // Closes the picker; without it ShowModal would not return.
        SendMessageA(picker.cmdCancel.Handle(), BM_CLICK, 0, 0);
    });
    picker.KeyText = "";
    picker.ShowModal();
}

}  // namespace zkrset
