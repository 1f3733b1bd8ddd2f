// The controls the editor's forms use, each a thin owner of one window; the
// tree view has a file of its own (TreeView.h).
#pragma once
#include <windows.h>

#include <commctrl.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "Control.h"
#include "Handles.h"

namespace zkrset {

// Push button; OnClick.
class TButton : public TControl {
public:
    void Command(WORD code) override;

protected:
    void CreateHandle(const ControlDef& def, HWND parent, const TRect& place) override;
};

// Check box that ticks itself on a click; OnClick.
class TCheckBox : public TControl {
public:
    bool Checked() const;
    void SetChecked(bool checked);
    void Command(WORD code) override;

protected:
    void CreateHandle(const ControlDef& def, HWND parent, const TRect& place) override;
};

// Single-line edit.  Positions are byte offsets into the Shift-JIS text.
class TEdit : public TControl {
public:
    std::string Text() const { return Caption(); }
    void SetText(const std::string& text) { SetCaption(text); }
    // The selection as the edit last had it, kept while the focus is away.
    int SelStart() const;
    int SelLength() const;
    void SetSel(int start, int length);

protected:
    void CreateHandle(const ControlDef& def, HWND parent, const TRect& place) override;

private:
    int ToBytes(int position) const;
    int FromBytes(int offset) const;
    bool CountsCharacters() const;
};

// Static text of a fixed size; OnDblClick.
class TLabel : public TControl {
public:
    void SetColor(COLORREF color);
    // A font of its own: the form's face and character set at this height,
    // or less where the caption would not fit.  Set the caption first.
    void SetFontHeight(int designedHeight);
    HBRUSH CtlColor(HDC dc) override;
    void Command(WORD code) override;

protected:
    void CreateHandle(const ControlDef& def, HWND parent, const TRect& place) override;

private:
    COLORREF color = CLR_INVALID;
    GdiObject<HFONT> font;
};

// List box; OnClick when the selection changes, OnDblClick.
class TListBox : public TControl {
public:
    int Count() const;
    std::string Item(int index) const;
    std::vector<std::string> Items() const;
    // Adds at the sorted place of a sorted list; returns the index.
    int Add(const std::string& text);
    void Delete(int index);
    void Clear();
    int ItemIndex() const;
    void SetItemIndex(int index);
    // Index of the item equal to text without regard to letter case, or -1.
    int IndexOf(const std::string& text) const;
    void SetItemHeight(int designedHeight);
    void Command(WORD code) override;

protected:
    void CreateHandle(const ControlDef& def, HWND parent, const TRect& place) override;
};

// The order of a sorted list box: the user's locale, letter case ignored.
bool LessText(const std::string& a, const std::string& b);

// Editable drop-down combo box; OnChange when its text changes by typing or
// by a choice from the list.
class TComboBox : public TControl {
public:
    void SetItems(std::initializer_list<const char*> items);
    std::string Text() const { return Caption(); }
    void SetText(const std::string& text) { SetCaption(text); }
    int ItemIndex() const;
    // Selects an item, showing its text; -1 after a choice empties the text,
    // while typed text, which selects nothing, stays.
    void SetItemIndex(int index);
    int Count() const;
    std::string Item(int index) const;
    // The combo box's own edit.
    HWND EditHandle() const;
    void Command(WORD code) override;

protected:
    void CreateHandle(const ControlDef& def, HWND parent, const TRect& place) override;
};

// A captioned frame holding one radio button per item; OnClick when the
// selected item changes by the user.
class TRadioGroup : public TControl {
public:
    void SetItems(std::initializer_list<const char*> items);
    int ItemIndex() const;
    void SetItemIndex(int index);  // -1: none
    HWND Button(int index) const { return buttons.at(index); }
    int Count() const { return static_cast<int>(buttons.size()); }
    void Command(WORD code) override;

protected:
    void CreateHandle(const ControlDef& def, HWND parent, const TRect& place) override;

private:
    void UpdateTabStop();
    HWND frame = nullptr;
    std::vector<HWND> buttons;
    int lastIndex = -1;
};

// An icon from the program's resources.
class TImage : public TControl {
public:
    void SetIcon(int resourceId);

protected:
    void CreateHandle(const ControlDef& def, HWND parent, const TRect& place) override;
};

class TTabSheet;

// Tab control whose tabs are the sheets created inside it.
class TPageControl : public TControl {
public:
    int PageCount() const { return static_cast<int>(sheets.size()); }
    TTabSheet* Page(int index) const { return sheets.at(index); }
    TTabSheet* ActivePage() const;
    void SetActivePage(TTabSheet* sheet);
    void AddSheet(TTabSheet* sheet, const char* caption);
    void AfterLayout() override;
    LRESULT Notify(NMHDR* nm) override;

protected:
    void CreateHandle(const ControlDef& def, HWND parent, const TRect& place) override;

private:
    void ShowSelected();
    std::vector<TTabSheet*> sheets;
};

// One page of a page control; a container for its controls.  Its place in
// the layout is ignored: the page control sizes it.
class TTabSheet : public TControl {
public:
    TPageControl* PageControl() const { return page; }

protected:
    void CreateHandle(const ControlDef& def, HWND parent, const TRect& place) override;

private:
    TPageControl* page = nullptr;
};

}  // namespace zkrset
