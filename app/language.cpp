#include "app/language.h"

#include <wx/intl.h>

int ToolkitLanguage(long stored)
{
    switch (stored)
    {
    case 58: return wxLANGUAGE_ENGLISH_UK;
    case 60: return wxLANGUAGE_ENGLISH_US;
    case 80: return wxLANGUAGE_FRENCH;
    default: return wxLANGUAGE_DEFAULT;
    }
}

long StoredLanguageFromText(const wxString& text)
{
    long value = 0;
    if (!text.ToLong(&value))
        return 0;
    return (value == 58 || value == 60 || value == 80) ? value : 0;
}
