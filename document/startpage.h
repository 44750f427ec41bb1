// The preview's start page, shown before any theme is open, in the
// interface language. The shipped "/profiles/default_page.html" of the
// local directory is the English page and is never rewritten (an update
// may bring its own); a page in another language is made from the message
// catalog into the local directory's "temp" folder.
#pragma once

#include <string>

#include <wx/string.h>

// The page's HTML with its texts looked up in the message catalog in use;
// lang is the language code of the page's lang attribute ("en", "fr").
std::string StartPageHtml(const wxString& lang);

// The start page's file for a language: the shipped page for English; for
// another language the translated page, written to "/temp/start_page.html"
// when it does not already hold it. When that cannot be written, *error
// (when given) tells why and the shipped page is returned.
wxString StartPagePath(const wxString& localDir, const wxString& lang, wxString* error = nullptr);
