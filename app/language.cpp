/*
 * Maps the preference's stored numbers to the toolkit's languages; only 58, 60 and 80 are kept,
 * every other number becomes the system default.
 */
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

long OfferedLanguage(long stored)
{
    return (stored == 58 || stored == 60 || stored == 80) ? stored : 0;
}
