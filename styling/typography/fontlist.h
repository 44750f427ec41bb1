// The CSS font-family stacks the program offers wherever a font family is
// chosen. The order is fixed: the font family combo box draws entry n in
// the first face of stack n.
#pragma once

#include <wx/arrstr.h>

wxArrayString CssFontStacks();
