#include "app/identifiers.h"

#include <wx/window.h>

int FreshId()
{
    // The toolkit's counter wraps from its low range into 6000 and up; keep
    // it past the fixed list so a long session never hands one out twice.
    int id = wxNewId();
    if (id >= ID_FIXED_FIRST && id <= ID_FIXED_LAST)
    {
        wxRegisterId(ID_FIXED_LAST);
        id = wxNewId();
    }
    return id;
}
