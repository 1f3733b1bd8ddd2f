/*
 * Builds the editor's controls on the standard window classes of Windows. Each CreateHandle
 * chooses the styles and attaches the window; later the form's notifications arrive in Command or
 * Notify, which turn their codes into OnClick, OnDblClick or OnChange through Fire. Texts and
 * selections are kept by the windows and asked for by message. TRadioGroup and TPageControl also
 * keep lists of their buttons and sheets, whose order must match the indexes used outside.
 */
#include "Controls.h"

#include <commctrl.h>

#include "Application.h"
#include "Form.h"
#include "Sjis.h"

namespace zkrset {

namespace {

// An item of a list or combo box, whatever its length; empty for no item.
std::string ItemText(HWND window, UINT lengthMsg, UINT textMsg, int index)
{
    // An index without an item gives LB_ERR or CB_ERR, both negative; it must not reach the size
    // computed below.
    LRESULT length = SendMessageA(window, lengthMsg, index, 0);
    if (length < 0)
        return std::string();
    std::string text(static_cast<size_t>(length) + 1, '\0');
    LRESULT got = SendMessageA(window, textMsg, index, reinterpret_cast<LPARAM>(&text[0]));
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return text;
}

}  // namespace

// ---- TButton

void TButton::CreateHandle(const ControlDef& def, HWND parent, const TRect& place)
{
    DWORD style = WS_VISIBLE | WS_TABSTOP | (IsDefault() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    Attach(MakeWindow("BUTTON", def.caption, style, 0, parent, place, id));
}

void TButton::Command(WORD code)
{
    if (code == BN_CLICKED)
        Fire(OnClick);
}

// ---- TCheckBox

void TCheckBox::CreateHandle(const ControlDef& def, HWND parent, const TRect& place)
{
    // BS_AUTOCHECKBOX flips the mark itself before BN_CLICKED is sent, so an OnClick handler reads
    // the new state.
    Attach(MakeWindow("BUTTON", def.caption, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, parent,
                      place, id));
}

bool TCheckBox::Checked() const { return SendMessageA(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void TCheckBox::SetChecked(bool checked)
{
    // BM_SETCHECK sends no BN_CLICKED: setting the box from code does not fire OnClick.
    SendMessageA(hwnd, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TCheckBox::Command(WORD code)
{
    if (code == BN_CLICKED)
        Fire(OnClick);
}

// ---- TEdit

void TEdit::CreateHandle(const ControlDef& def, HWND parent, const TRect& place)
{
    // Without ES_AUTOHSCROLL the edit would refuse text wider than its box.
    Attach(MakeWindow("EDIT", def.caption, WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
                      WS_EX_CLIENTEDGE, parent, place, id));
}

// Some systems count an ANSI edit's positions in characters, others in
// bytes; the edit's own length of its line tells which.
bool TEdit::CountsCharacters() const
{
    // For one two-byte character followed by "B", the text is 3 bytes long; a line length of 2
    // means that characters are counted. When all characters are single bytes the two lengths
    // agree, and so do the positions, so the answer "bytes" is right as well.
    LRESULT units = SendMessageA(hwnd, EM_LINELENGTH, 0, 0);
    return units != GetWindowTextLengthA(hwnd);
}

int TEdit::ToBytes(int position) const
{
    if (!CountsCharacters())
        return position;
    // With a two-byte character at the start, position 1 is byte offset 2.
    return static_cast<int>(BytesOfChars(Text(), static_cast<size_t>(position)));
}

int TEdit::FromBytes(int offset) const
{
    if (!CountsCharacters())
        return offset;
    return static_cast<int>(CharsInBytes(Text(), static_cast<size_t>(offset)));
}

int TEdit::SelStart() const
{
    DWORD start = 0, end = 0;
    SendMessageA(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return ToBytes(static_cast<int>(start));
}

int TEdit::SelLength() const
{
    DWORD start = 0, end = 0;
    SendMessageA(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // Each end is converted by itself, because the bytes between them depend on which characters
    // are selected. In "A" followed by a two-byte character, the selection 1 to 2 is bytes 1 to 3,
    // a length of 2.
    return ToBytes(static_cast<int>(end)) - ToBytes(static_cast<int>(start));
}

void TEdit::SetSel(int start, int length)
{
    // Start and length are in bytes, so they are added before the conversion, not after it.
    SendMessageA(hwnd, EM_SETSEL, FromBytes(start), FromBytes(start + length));
}

// ---- TLabel

void TLabel::CreateHandle(const ControlDef& def, HWND parent, const TRect& place)
{
    // SS_NOTIFY: double-clicks and the mouse for tooltips reach the label.
    Attach(MakeWindow("STATIC", def.caption, WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOTIFY, 0, parent,
                      place, id));
}

void TLabel::SetColor(COLORREF c)
{
    color = c;
    // The colour is applied in CtlColor, which is asked for when the label is painted again.
    InvalidateRect(hwnd, nullptr, TRUE);
}

void TLabel::SetFontHeight(int designedHeight)
{
    // The face on this system may be wider than the one the label was
    // designed for: a smaller height is taken rather than cut the caption.
    RECT client;
    GetClientRect(hwnd, &client);
    std::string text = Caption();
    // Tries one pixel less each time until the caption fits the label's width. If nothing fits,
    // the loop ends with the font of height 1.
    for (int height = form->Scale(designedHeight); height > 0; --height) {
        // A negative height asks for the height of the characters, without the internal leading of
        // the cell.
        font.Reset(CreateFontA(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, form->FontCharSet(),
                               OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                               DEFAULT_PITCH | FF_DONTCARE, form->FontName().c_str()));
        HDC dc = GetDC(hwnd);
        HGDIOBJ old = SelectObject(dc, font.get());
        SIZE extent = {0, 0};
        GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        // The old font goes back into the DC first: a font still selected there could not be
        // properly deleted when the next round replaces it.
        SelectObject(dc, old);
        ReleaseDC(hwnd, dc);
        if (extent.cx <= client.right)
            break;
    }
    SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
}

HBRUSH TLabel::CtlColor(HDC dc)
{
    if (color == CLR_INVALID)
        return nullptr;
    SetTextColor(dc, color);
    // The background behind the letters matches the brush returned below; otherwise the text would
    // stand in a box of another colour.
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    // System colour brushes belong to Windows and must not be deleted by the caller.
    return GetSysColorBrush(COLOR_BTNFACE);
}

void TLabel::Command(WORD code)
{
    if (code == STN_DBLCLK)
        Fire(OnDblClick);
}

// ---- TListBox

void TListBox::CreateHandle(const ControlDef& def, HWND parent, const TRect& place)
{
    // LBS_NOTIFY makes the list report selections and double-clicks to its parent.
    // LBS_NOINTEGRALHEIGHT keeps the designed height instead of shrinking the box to whole rows.
    DWORD style = WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_HASSTRINGS |
                  LBS_NOINTEGRALHEIGHT | ((def.props & cpSorted) ? LBS_SORT : 0);
    Attach(MakeWindow("LISTBOX", nullptr, style, WS_EX_CLIENTEDGE, parent, place, id));
}

int TListBox::Count() const { return static_cast<int>(SendMessageA(hwnd, LB_GETCOUNT, 0, 0)); }

std::string TListBox::Item(int index) const
{
    return ItemText(hwnd, LB_GETTEXTLEN, LB_GETTEXT, index);
}

std::vector<std::string> TListBox::Items() const
{
    std::vector<std::string> items;
    for (int i = 0; i < Count(); ++i)
        items.push_back(Item(i));
    return items;
}

int TListBox::Add(const std::string& text)
{
    // In a sorted list the index returned is the place the item was sorted into, not the end, and
    // items after it move up by one. LB_ERR and LB_ERRSPACE are both negative.
    LRESULT index = SendMessageA(hwnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (index < 0)
        throw Exception("LB_ADDSTRING");
    return static_cast<int>(index);
}

void TListBox::Delete(int index) { SendMessageA(hwnd, LB_DELETESTRING, index, 0); }
void TListBox::Clear() { SendMessageA(hwnd, LB_RESETCONTENT, 0, 0); }
int TListBox::ItemIndex() const { return static_cast<int>(SendMessageA(hwnd, LB_GETCURSEL, 0, 0)); }
// An index of -1 clears the selection. LB_SETCURSEL sends no LBN_SELCHANGE, so OnClick does not
// fire.
void TListBox::SetItemIndex(int index) { SendMessageA(hwnd, LB_SETCURSEL, index, 0); }

int TListBox::IndexOf(const std::string& text) const
{
    // A start of -1 searches the whole list. The whole item must match, but case is ignored: "abc"
    // finds "ABC".
    LRESULT index = SendMessageA(hwnd, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                 reinterpret_cast<LPARAM>(text.c_str()));
    return index == LB_ERR ? -1 : static_cast<int>(index);
}

void TListBox::SetItemHeight(int designedHeight)
{
    // Item 0 stands for all items here, as the list has no rows of varying height.
    SendMessageA(hwnd, LB_SETITEMHEIGHT, 0, form->Scale(designedHeight));
}

void TListBox::Command(WORD code)
{
    if (code == LBN_SELCHANGE)
        Fire(OnClick);
    else if (code == LBN_DBLCLK)
        Fire(OnDblClick);
}

bool LessText(const std::string& a, const std::string& b)
{
    // Compares by the user's locale and ignores case: of "a" and "A" neither is less, so a sort
    // treats them as equal.
    return lstrcmpiA(a.c_str(), b.c_str()) < 0;
}

// ---- TComboBox

void TComboBox::CreateHandle(const ControlDef& def, HWND parent, const TRect& place)
{
    // The window's height includes the dropped-down list.
    TRect withList = place;
    withList.height += form->Scale(160);
    Attach(MakeWindow("COMBOBOX", nullptr, WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN |
                      CBS_AUTOHSCROLL, 0, parent, withList, id));
    if (def.caption && *def.caption)
        SetText(def.caption);
}

void TComboBox::SetItems(std::initializer_list<const char*> items)
{
    // This empties the edit as well as the list, so a text to be kept must be set after the items.
    SendMessageA(hwnd, CB_RESETCONTENT, 0, 0);
    for (const char* item : items)
        SendMessageA(hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
}

int TComboBox::ItemIndex() const { return static_cast<int>(SendMessageA(hwnd, CB_GETCURSEL, 0, 0)); }
// While no item is selected ItemIndex is -1, so SetItemIndex(-1) sends nothing; CB_SETCURSEL with
// -1 would empty the edit.
void TComboBox::SetItemIndex(int index)
{
    // Unchanged, the text stays: typed text is not a selection to clear.
    if (index != ItemIndex())
        SendMessageA(hwnd, CB_SETCURSEL, index, 0);
}
int TComboBox::Count() const { return static_cast<int>(SendMessageA(hwnd, CB_GETCOUNT, 0, 0)); }

std::string TComboBox::Item(int index) const
{
    return ItemText(hwnd, CB_GETLBTEXTLEN, CB_GETLBTEXT, index);
}

HWND TComboBox::EditHandle() const { return FindWindowExA(hwnd, nullptr, "Edit", nullptr); }

void TComboBox::Command(WORD code)
{
    // CBN_EDITCHANGE comes after the edit has shown the change, so the handler reads the new text.
    if (code == CBN_EDITCHANGE) {
        Fire(OnChange);
    } else if (code == CBN_SELCHANGE) {
        // The edit still shows the old text: give it the chosen item first.
        int index = ItemIndex();
        if (index >= 0) {
            // The guard's scope must close before the Fire below, which drops the event while the
            // form is silent.
            ChangeGuard guard(*form);
            SetText(Item(index));
        }
        Fire(OnChange);
    }
}

// ---- TRadioGroup

void TRadioGroup::CreateHandle(const ControlDef& def, HWND parent, const TRect& place)
{
    // The attached window is a container, with the frame and the buttons as its children.
    // WS_EX_CONTROLPARENT lets Tab and the arrow keys reach the buttons inside.
    Attach(MakeWindow(ContainerClass(), nullptr, WS_VISIBLE, WS_EX_CONTROLPARENT, parent, place, id));
    frame = MakeWindow("BUTTON", def.caption, WS_VISIBLE | BS_GROUPBOX, 0, hwnd,
                       {0, 0, place.width, place.height}, 0);
}

// Lays the buttons out one under the other inside the frame, below its
// caption, each with an equal share of the height.
void TRadioGroup::SetItems(std::initializer_list<const char*> items)
{
    // The buttons of an earlier call are destroyed first, so the items can be set again.
    for (HWND button : buttons)
        DestroyWindow(button);
    buttons.clear();

    RECT client;
    GetClientRect(hwnd, &client);
    HDC dc = GetDC(hwnd);
    // The metrics are those of the font selected in the DC, so the form's font has to be selected
    // before they are read.
    HGDIOBJ old = SelectObject(dc, form->Font());
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);

    int count = static_cast<int>(items.size());
    // With a client height of 100, a text height of 12 and 3 items, room is 83 and each button
    // gets 27. Half of the 2 pixels left over goes above, so the buttons start at 14, 41 and 68
    // and end at 95. With no items the divisions are skipped.
    int room = client.bottom - tm.tmHeight - 5;
    int height = count ? room / count : 0;
    int top = tm.tmHeight + 1 + (count ? room % count : 0) / 2;
    int k = 0;
    for (const char* item : items) {
        // WS_GROUP on the first button opens the group within which the arrow keys move and a
        // checked button clears the others.
        DWORD style = WS_VISIBLE | BS_AUTORADIOBUTTON | (k == 0 ? WS_GROUP : 0);
        // Each group has eight ids of its own: a group with id 3 uses 2024 to 2031. A ninth button
        // would take the first id of group 4.
        HWND button = MakeWindow("BUTTON", item, style, 0, hwnd,
                                 {8, top + k * height, client.right - 10, height}, 2000 + id * 8 + k);
        // The buttons have no objects of their own: FromHandle on one of them gives the group.
        SetWindowLongPtrA(button, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        buttons.push_back(button);
        ++k;
    }
    // The frame stays beneath its buttons.
    SetWindowPos(frame, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Starts with no button checked, and resets lastIndex, which may still refer to the old
    // buttons.
    SetItemIndex(-1);
}

int TRadioGroup::ItemIndex() const
{
    for (size_t k = 0; k < buttons.size(); ++k)
        if (SendMessageA(buttons[k], BM_GETCHECK, 0, 0) == BST_CHECKED)
            return static_cast<int>(k);
    return -1;
}

void TRadioGroup::SetItemIndex(int index)
{
    for (size_t k = 0; k < buttons.size(); ++k)
        SendMessageA(buttons[k], BM_SETCHECK,
                     static_cast<int>(k) == index ? BST_CHECKED : BST_UNCHECKED, 0);
    // Read back rather than copied from index: an index outside the list has unchecked every
    // button, and lastIndex becomes -1.
    lastIndex = ItemIndex();
    UpdateTabStop();
}

// Tab reaches the group at its selected button (the first when none is).
void TRadioGroup::UpdateTabStop()
{
    int stop = lastIndex >= 0 ? lastIndex : 0;
    for (size_t k = 0; k < buttons.size(); ++k) {
        LONG style = GetWindowLongA(buttons[k], GWL_STYLE);
        style = static_cast<int>(k) == stop ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP);
        SetWindowLongA(buttons[k], GWL_STYLE, style);
    }
}

void TRadioGroup::Command(WORD code)
{
    // A button also reports a click when it merely gets the focus.
    if (code != BN_CLICKED)
        return;
    // The automatic radio button has already moved the mark, so this is the new choice. A click
    // report that leaves the choice as it was ends here.
    int now = ItemIndex();
    if (now == lastIndex)
        return;
    // Stored before the handler runs: a handler that calls SetItemIndex sets lastIndex itself, and
    // that value must not be overwritten afterwards.
    lastIndex = now;
    UpdateTabStop();
    Fire(OnClick);
}

// ---- TImage

void TImage::CreateHandle(const ControlDef&, HWND parent, const TRect& place)
{
    Attach(MakeWindow("STATIC", nullptr, WS_VISIBLE | SS_ICON, 0, parent, place, id));
}

void TImage::SetIcon(int resourceId)
{
    // LoadIcon returns a shared icon, which needs no DestroyIcon.
    HICON icon = LoadIconA(Application.Instance(), MAKEINTRESOURCEA(resourceId));
    SendMessageA(hwnd, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
}

// ---- TPageControl and TTabSheet

void TPageControl::CreateHandle(const ControlDef& def, HWND parent, const TRect& place)
{
    // The sheets are child windows of the tab control; WS_CLIPCHILDREN keeps it from painting over
    // them.
    DWORD style = WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS |
                  ((def.props & cpMultiLine) ? TCS_MULTILINE : 0);
    // A control parent: Tab walks into the active sheet.
    Attach(MakeWindow(WC_TABCONTROLA, nullptr, style, WS_EX_CONTROLPARENT, parent, place, id));
}

void TPageControl::AddSheet(TTabSheet* sheet, const char* caption)
{
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(caption);
    // The new tab goes in at sheets.size(), before the sheet is added, so tab k belongs to
    // sheets[k]. ActivePage and SetActivePage depend on this.
    SendMessageA(hwnd, TCM_INSERTITEMA, sheets.size(), reinterpret_cast<LPARAM>(&item));
    sheets.push_back(sheet);
}

void TPageControl::AfterLayout()
{
    RECT r;
    GetClientRect(hwnd, &r);
    // Turns the client area into the part left free by the tabs. The tabs must all be in place by
    // now, since several rows of them leave less room.
    SendMessageA(hwnd, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    for (TTabSheet* sheet : sheets)
        SetWindowPos(sheet->Handle(), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    ShowSelected();
}

TTabSheet* TPageControl::ActivePage() const
{
    int index = static_cast<int>(SendMessageA(hwnd, TCM_GETCURSEL, 0, 0));
    // Without a selected tab the index is -1 and there is no active page.
    return index >= 0 && index < PageCount() ? sheets[index] : nullptr;
}

void TPageControl::SetActivePage(TTabSheet* sheet)
{
    for (size_t k = 0; k < sheets.size(); ++k)
        if (sheets[k] == sheet)
            SendMessageA(hwnd, TCM_SETCURSEL, k, 0);
    // TCM_SETCURSEL sends no TCN_SELCHANGE, so the sheets are switched here. A sheet of another
    // page control leaves the selection as it was.
    ShowSelected();
}

void TPageControl::ShowSelected()
{
    TTabSheet* active = ActivePage();
    if (active)
        ShowWindow(active->Handle(), SW_SHOWNA);
    for (TTabSheet* sheet : sheets) {
        if (sheet == active)
            continue;
        // A hidden sheet must not keep the focus.
        if (sheet->Focused())
            ::SetFocus(hwnd);
        ShowWindow(sheet->Handle(), SW_HIDE);
    }
}

LRESULT TPageControl::Notify(NMHDR* nm)
{
    // Sent after the tab control has changed its selection, so ActivePage already gives the new
    // sheet.
    if (nm->code == TCN_SELCHANGE)
        ShowSelected();
    return 0;
}

void TTabSheet::CreateHandle(const ControlDef& def, HWND, const TRect& place)
{
    // A row without a parent gives a null page too, and is refused in the same way.
    page = dynamic_cast<TPageControl*>(def.parent);
    if (!page)
        throw Exception(std::string("tab sheet outside a page control: ") + def.name);
    // Made without WS_VISIBLE: the sheet stays hidden until ShowSelected picks it, and AfterLayout
    // replaces its place.
    Attach(MakeWindow(ContainerClass(), def.caption, WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT,
                      page->Handle(), place, id));
    // The tabs stand in the order in which their sheets are created.
    page->AddSheet(this, def.caption);
}

}  // namespace zkrset
