// The active ribbon page as its window identifier, for the handlers of the
// styling subsystems that act by page.
#pragma once

class wxRibbonBar;

// Identifier of the active page's window (ID_PAGE_COMMON to
// ID_PAGE_COL_RIGHT); wxID_ANY when there is no ribbon or page.
int ActivePageId(wxRibbonBar* ribbon);
