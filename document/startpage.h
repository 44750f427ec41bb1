// The preview's start page, "/profiles/default_page.html" of the local
// directory: the page shown before any theme is open, in the interface
// language.
#pragma once

#include <string>

#include <wx/string.h>

// The page's HTML with its texts looked up in the message catalog in use;
// lang is the language code of the page's lang attribute ("en", "fr").
std::string StartPageHtml(const wxString& lang);

// Writes the page into the local directory, replacing the shipped one.
// False, with the shipped page left as it was, when it cannot be written.
bool WriteStartPage(const wxString& localDir, const wxString& lang, wxString* error = nullptr);
