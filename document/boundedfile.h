// Reading a whole file from outside with a cap on its size, so a huge file
// is refused before it fills memory.
#pragma once

#include <string>

#include <wx/string.h>

enum class BoundedRead
{
    Ok,
    Unreadable,
    TooLarge,
};

// Reads the file at path into *bytes when it holds at most maxBytes bytes.
BoundedRead ReadBoundedFile(const wxString& path, size_t maxBytes, std::string* bytes);
