// One run of the real ZKRSet.exe in a directory of its own, with the means
// to reach its controls by their captions.
#pragma once
#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "driver.h"

namespace e2e {

class Editor {
public:
    // ini: the ZKR.ini to start with, nullptr for none.
    Editor(const std::string& name, const char* ini);

    void StartProcess();
    // The main form, shown once the settings are loaded.
    bool WaitMainWindow();
    bool Start()
    {
        StartProcess();
        return WaitMainWindow();
    }

    // A control of the main form by caption.
    HWND Control(const char* className, const char* caption) const;
    HWND Box(const char* caption) const { return Control("Button", caption); }
    HWND Button(const char* caption) const { return Control("Button", caption); }
    HWND SaveFileNameEdit() const;
    bool Checked(const char* caption) const;
    // Brings the box's tab to the front with the keyboard and clicks the box.
    void Toggle(const char* caption) { Toggle(Box(caption)); }
    void Toggle(HWND box);
    // Makes the tab page holding control the active one.
    void ShowPageOf(HWND control);
    void ShowPage(int index);
    int PageCount() const;

    // The list box of an entry list tab (4 directories … 7 registry keys).
    HWND List(int page) const;
    // Adds an entry as a person does: the tab's add button, the entry edit
    // dialog (by its caption), the text, ok; true once the dialog has closed.
    bool AddEntry(int page, const char* dialogCaption, const std::string& text);
    // A control of a top-level window of the editor by class and caption.
    static HWND ChildOf(HWND window, const char* className, const char* caption);

    // A control's own text (an edit's contents), asked of the control.
    static std::string Text(HWND control);
    static void SetText(HWND control, const std::string& text);
    std::string Written() const;
    std::vector<std::string> Files() const;

    TestDir dir;
    std::string exe;
    std::unique_ptr<Process> process;
    HWND window = nullptr;
    HWND tabs = nullptr;
};

// The items of a list box, or of a combo box's list, of another process.
std::vector<std::string> ListItems(HWND list);
std::vector<std::string> ComboItems(HWND combo);

// One node of a tree view of another process, read through memory of that
// process (the tree view's messages carry pointers).
struct TreeNode {
    std::string label;
    int image = -1, selectedImage = -1;
    bool expanded = false;
};

class RemoteTree {
public:
    explicit RemoteTree(HWND tree);
    ~RemoteTree();
    RemoteTree(const RemoteTree&) = delete;
    RemoteTree& operator=(const RemoteTree&) = delete;

    HTREEITEM Selected() const;
    HTREEITEM Parent(HTREEITEM node) const;
    HTREEITEM FirstChild(HTREEITEM node) const;
    HTREEITEM NextSibling(HTREEITEM node) const;
    TreeNode Node(HTREEITEM node) const;
    // The labels from the top node down to node.
    std::vector<std::string> PathOf(HTREEITEM node) const;
    // The node's rectangle on the screen (its label only).
    RECT ScreenRect(HTREEITEM node) const;

private:
    HTREEITEM Next(UINT relation, HTREEITEM node) const;
    HWND tree;
    HANDLE process = nullptr;
    char* remote = nullptr;
};

// The folder the open-file dialog of another process shows.
std::string FileDialogFolder(HWND dialog);

// Runs xdotool on the test display, as a person's mouse and keyboard, and
// waits for it.
void Xdo(const std::string& arguments);
// Clicks the middle of a window with the mouse.
void ClickWithMouse(HWND window);

}  // namespace e2e
