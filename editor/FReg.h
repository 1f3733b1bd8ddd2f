// The registry key picker: chooses a key from a tree of the live registry,
// read lazily, one level when a node first opens.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "CRegistry.h"
#include "Forms.h"

namespace zkrset {

class TfrmReg : public TForm {
public:
    TfrmReg();

    TTreeView tvReg;
    TButton cmdCancel, cmdOk;
    TImageList lmlReg;

    // In: the key to open on; out: the chosen key, empty after Cancel.
    std::string KeyText;

    void FormCreate(TObject* sender);
    void FormShow(TObject* sender);
    void FormClose(TObject* sender);
    void tvRegExpanding(TObject* sender, TTreeView::Node node, bool& allow);
    void tvRegChange(TObject* sender);
    // Whether a sub-key node's key can be opened and has sub-keys, asked
    // when the tree first shows the node.
    bool tvRegHasChildren(TTreeView::Node node);
    void cmdOkClick(TObject* sender);
    void cmdCancelClick(TObject* sender);

    // Read by the tests.
    const std::vector<std::string>& Paths() const { return KeyPaths; }
    const std::string& LastRootName() const { return RootName; }
    int MarkCount() const { return MarkedCount; }

private:
    // Sets the reader's root from the root name the text begins with and
    // returns the text after its first backslash.
    std::string SplitKeyText(const std::string& text);
    // Adds a node whose full key text is path; its label is name.
    TTreeView::Node AddKeyNode(TTreeView::Node parent, const std::string& name,
                               const std::string& path, bool childrenLater = false);
    void Unmark();
    // The deepest node along keyText below the top node, or nullptr when
    // the text names no root.
    TTreeView::Node WalkTo(TTreeView::Node top, const std::string& keyText);
    void SelectAndMark(TTreeView::Node node);

    std::unique_ptr<CRegistry> RegReader;
    // The full key text of every node ever added, in the order of adding; a
    // node's data is its index here.
    std::vector<std::string> KeyPaths;
    // The ancestors of the selected node that show the down-right arrow.
    std::vector<TTreeView::Node> MarkedNodes;
    int MarkedCount = -1;
    std::string RootName;
};

extern TfrmReg* frmReg;

// The images of lmlReg.
enum RegImage { riNormal = 0, riSelected = 1, riAncestor = 2 };

}  // namespace zkrset
