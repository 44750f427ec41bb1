// The user preferences: the toolkit's file configuration for the application
// name "Vorn_Corvale", opened for one use at a time. Keys at the root:
// "Language", "Notification", "FeedHost" and the file history's "file1" to
// "file9".
// Every reader and writer of these keys is here.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

class wxFileHistory;

// Recent theme documents kept in the preferences.
constexpr int kRecentFiles = 9;

// The stored interface language number; a missing key is written as "0" and
// read as 0, a text that is no decimal number counts as 0.
long ReadLanguagePreference();
void WriteLanguagePreference(long language);

// Title of the notification last marked as read; empty when none.
wxString ReadNotificationPreference();
// Stores it and writes the file at once.
void WriteNotificationPreference(const wxString& title);

// The preference that names the notifications feed's host, and its reader:
// empty when none is set.
constexpr const char* kFeedHostKey = "FeedHost";
wxString ReadFeedHostPreference();

// Fills history with the recent theme documents, newest first.
void LoadRecentFiles(wxFileHistory& history);
// The recent theme documents, newest first.
wxArrayString ReadRecentFiles();
// Puts path at the head of the recent files: a path already listed moves to
// the front, the tenth drops out; all nine keys are written.
void AddRecentFile(const wxString& path);
