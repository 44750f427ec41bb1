// Control identifiers of the main window, its ribbon pages, pop-up menu
// entries and a few internal codes. The numbers are fixed: stored codes
// (repeat, position) and the heading block layout depend on them.
#pragma once

#include <wx/defs.h>

enum
{
    ID_CONTENT_WIDTH = wxID_HIGHEST + 1, // 6000
    ID_CONTENT_HEIGHT,
    ID_UNASSIGNED_6002,
    ID_FONT_FAMILY,                      // 6003
    ID_FONT_SIZE,
    ID_BACKGROUND_TILE,
    ID_BACKGROUND_ALIGN,
    ID_FORM_BUTTONS,
    ID_FORM_FIELDS,
    ID_CONTENT_TOP,                      // 6009
    ID_UNASSIGNED_6010,
    ID_UNASSIGNED_6011,
    ID_BACKGROUND_FILE,                  // 6012
    ID_LOGO_FILE,
    ID_BACKGROUND_COLOR,
    ID_UNASSIGNED_6015,
    ID_UNASSIGNED_6016,
    ID_GALLERY_COMMON,                   // 6017
    ID_GALLERY_HEADER,
    ID_GALLERY_FOOTER,
    ID_RIBBON_TOOLBAR = 6029,
    ID_ALIGN_LEFT = 6038,
    ID_ALIGN_RIGHT,
    ID_ALIGN_CENTER,
    ID_ALIGN_JUSTIFY,
    ID_TILE_REPEAT_NO,                   // 6042
    ID_TILE_REPEAT,
    ID_TILE_REPEAT_X,
    ID_TILE_REPEAT_Y,
    ID_BACKGROUND_LEFT_TOP,              // 6046
    ID_BACKGROUND_LEFT_CENTER,
    ID_BACKGROUND_LEFT_BOTTOM,
    ID_BACKGROUND_RIGHT_TOP,
    ID_BACKGROUND_RIGHT_CENTER,
    ID_BACKGROUND_RIGHT_BOTTOM,
    ID_BACKGROUND_CENTER_TOP,
    ID_BACKGROUND_CENTER_CENTER,
    ID_BACKGROUND_CENTER_BOTTOM,         // 6054
    ID_FONT_COLOR,                       // 6055
    ID_FONT_ITALIC,
    ID_FONT_BOLD,
    ID_FONT_UNDERLINE,
    ID_FIELDS_FONT_COLOR,                // 6059
    ID_BUTTONS_FONT_COLOR,
    ID_FIELDS_FONT_FAMILY,
    ID_FIELDS_FONT_SIZE,
    ID_BUTTONS_FONT_FAMILY,
    ID_BUTTONS_FONT_SIZE,
    ID_FIELDS_UNDERLINE,
    ID_FIELDS_ITALIC,
    ID_FIELDS_BOLD,
    ID_BUTTONS_UNDERLINE,
    ID_BUTTONS_ITALIC,
    ID_BUTTONS_BOLD,                     // 6070
    ID_FIELDS_BORDER_WIDTH,              // 6071
    ID_FIELDS_BORDER_COLOR,
    ID_FIELDS_RADIUS,
    ID_FIELDS_BACKGROUND_COLOR,
    ID_BUTTONS_BORDER_WIDTH,
    ID_BUTTONS_BORDER_COLOR,
    ID_BUTTONS_RADIUS,
    ID_BUTTONS_BACKGROUND_COLOR,
    ID_BUTTONS_SHADOW,
    ID_BUTTONS_HEIGHT,                   // 6080
    ID_HEADINGS,                         // 6081
    ID_URL_CONFIGURATION,
    ID_LINK_COLOR,                       // 6083
    ID_LINK_UNDERLINE,
    ID_LINK_ITALIC,
    ID_LINK_BOLD,
    ID_HOVER_COLOR,
    ID_HOVER_UNDERLINE,
    ID_HOVER_ITALIC,
    ID_HOVER_BOLD,
    ID_VISITED_COLOR,
    ID_VISITED_UNDERLINE,
    ID_VISITED_ITALIC,
    ID_VISITED_BOLD,                     // 6094
    ID_SHADOW_NONE,                      // 6095
    ID_SHADOW_MIDDLE,
    ID_SHADOW_TOP_LEFT,
    ID_SHADOW_TOP_RIGHT,
    ID_SHADOW_BOTTOM_LEFT,
    ID_SHADOW_BOTTOM_RIGHT,              // 6100
    ID_RIBBON_BAR,                       // 6101

    // Heading block: seven kinds of seven numbers, the n-th of a kind
    // belonging to level n; the seventh of every kind stays free.
    ID_H1_COLOR = 6108,
    ID_H2_COLOR,
    ID_H3_COLOR,
    ID_H4_COLOR,
    ID_H5_COLOR,
    ID_H6_COLOR,
    ID_H1_UNDERLINE = 6115,
    ID_H2_UNDERLINE,
    ID_H3_UNDERLINE,
    ID_H4_UNDERLINE,
    ID_H5_UNDERLINE,
    ID_H6_UNDERLINE,
    ID_H1_ITALIC = 6122,
    ID_H2_ITALIC,
    ID_H3_ITALIC,
    ID_H4_ITALIC,
    ID_H5_ITALIC,
    ID_H6_ITALIC,
    ID_H1_BOLD = 6129,
    ID_H2_BOLD,
    ID_H3_BOLD,
    ID_H4_BOLD,
    ID_H5_BOLD,
    ID_H6_BOLD,
    ID_H1_FONT_FAMILY = 6136,
    ID_H2_FONT_FAMILY,
    ID_H3_FONT_FAMILY,
    ID_H4_FONT_FAMILY,
    ID_H5_FONT_FAMILY,
    ID_H6_FONT_FAMILY,
    ID_H1_FONT_SIZE = 6143,
    ID_H2_FONT_SIZE,
    ID_H3_FONT_SIZE,
    ID_H4_FONT_SIZE,
    ID_H5_FONT_SIZE,
    ID_H6_FONT_SIZE,
    ID_H1 = 6150,
    ID_H2,
    ID_H3,
    ID_H4,
    ID_H5,
    ID_H6,

    ID_BORDER_WIDTH = 6157,
    ID_BORDER_COLOR,
    ID_BOX_COLOR,
    ID_BOX_TITLE_COLOR,
    ID_BORDER_RADIUS,
    ID_SHADOW,
    ID_BACKGROUND_REMOVE,                // 6163
    ID_PREVIEW_WEBVIEW = 6165,
    ID_PAGE_COMMON,                      // 6166
    ID_PAGE_HEADER,
    ID_PAGE_FOOTER,
    ID_PAGE_SIDE,
    ID_PAGE_MENU,
    ID_PAGE_BREADCRUMBS,
    ID_PAGE_COL_LEFT,
    ID_PAGE_COL_MAIN,
    ID_PAGE_COL_RIGHT,                   // 6174
    ID_LOGO_TOP,                         // 6175
    ID_LOGO_LEFT,
    ID_TOOL_OPEN_FILE = 6181,
    ID_TOOL_SAVE_FILE,
    ID_TOOL_SAVE_FILE_AS,
    ID_TOOL_NEW_FILE,
    ID_TOOL_UNDO,
    ID_TOOL_REDO,
    ID_TOOL_EXPORT,                      // 6187
    ID_BOX_WHOLE,                        // 6188
    ID_BOX_TOP,
    ID_BOX_BOTTOM,                       // 6190
    ID_TOOL_HELP = 6192,
    ID_PROFILE_MENU_BASE                 // 6193
};

// Lowest and highest number of the fixed list above.
constexpr int ID_FIXED_FIRST = 6000;
constexpr int ID_FIXED_LAST = 6193;

// A fresh identifier for entries made at run time (font entries, profile
// entries). Never a number of the fixed list and never a standard one,
// however many menus a long session builds.
int FreshId();
