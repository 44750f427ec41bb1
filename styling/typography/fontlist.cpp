/*
 * Supplies the CSS font-family stacks as a new wxArrayString built from a static table on each
 * call, and picks the entry a font box should show for a stored value. MyFrame::GetFontList
 * returns the same list, so its callers and callers of CssFontStacks offer identical entries in
 * identical order.
 */
#include "styling/typography/fontlist.h"

#include "app/corvale.h"

wxArrayString CssFontStacks()
{
    static const char* const stacks[] = {
        "Arial, Helvetica, sans-serif",
        "'Arial Black', Gadget, sans-serif",
        "'Bookman Old Style', serif",
        "'Comic Sans MS', cursive",
        "Courier, monospace",
        "'Courier New', Courier, monospace",
        "Garamond, serif",
        "Georgia, serif",
        "Impact, Charcoal, sans-serif",
        "'Lucida Console', Monaco, monospace",
        "'Lucida Sans Unicode', 'Lucida Grande', sans-serif",
        "'MS Sans Serif', Geneva, sans-serif",
        "'MS Serif', 'New York', sans-serif",
        "'Palatino Linotype', 'Book Antiqua', Palatino, serif",
        "Symbol, sans-serif",
        "Tahoma, Geneva, sans-serif",
        "'Times New Roman', Times, serif",
        "'Trebuchet MS', Helvetica, sans-serif",
        "Verdana, Geneva, sans-serif",
        "Webdings, sans-serif",
        "Wingdings, 'Zapf Dingbats', sans-serif",
    };
    wxArrayString list;
    for (const char* stack : stacks)
        list.Add(stack);
    return list;
}

int FontBoxEntry(const wxArrayString& entries, const wxString& stored, int unset)
{
    if (stored.empty())
        return unset;
    // Passing false makes wxArrayString::Index ignore letter case; it returns the first matching
    // position or wxNOT_FOUND.
    return entries.Index(stored, false);
}

wxArrayString MyFrame::GetFontList()
{
    return CssFontStacks();
}
