// The user preferences file. No preferences object outlives one use, so a
// value written by one use is seen by the next.
#include "document/preferences.h"

#include <wx/filehistory.h>
#include <wx/fileconf.h>

#include "app/corvale.h"

namespace
{
// Picks the preferences file that every function below opens; a different name would start from an
// empty set of preferences.
const char* const kApplicationName = "Vorn_Corvale";
}

long ReadLanguagePreference()
{
    wxFileConfig config(kApplicationName);
    wxString stored;
    if (!config.Read("Language", &stored))
    {
        // Stored back, so the next reader finds the key; the file configuration writes it out when
        // it is destroyed at the end of this call.
        config.Write("Language", "0");
        return 0;
    }
    long language = 0;
    // A text such as "12abc" fails the conversion and reads as 0.
    if (!stored.ToLong(&language))
        language = 0;
    return language;
}

void WriteLanguagePreference(long language)
{
    wxFileConfig config(kApplicationName);
    config.Write("Language", wxString::Format("%i", int(language)));
}

wxString ReadNotificationPreference()
{
    wxFileConfig config(kApplicationName);
    return config.Read("Notification", wxString());
}

wxString ReadFeedHostPreference()
{
    wxFileConfig config(kApplicationName);
    return config.Read(kFeedHostKey, wxString());
}

void WriteNotificationPreference(const wxString& title)
{
    wxFileConfig config(kApplicationName);
    config.Write("Notification", title);
    // Writes the file now rather than waiting for the configuration's destruction.
    config.Flush();
}

void LoadRecentFiles(wxFileHistory& history)
{
    wxFileConfig config(kApplicationName);
    history.Load(config);
}

wxArrayString ReadRecentFiles()
{
    // Holds at most kRecentFiles entries, matching what AddRecentFile keeps.
    wxFileHistory history(kRecentFiles);
    LoadRecentFiles(history);
    wxArrayString files;
    for (size_t i = 0; i < history.GetCount(); ++i)
        files.Add(history.GetHistoryFile(i));
    return files;
}

void AddRecentFile(const wxString& path)
{
    wxFileConfig config(kApplicationName);
    wxFileHistory history(kRecentFiles);
    // Loaded first so the new path joins the stored list instead of replacing it.
    history.Load(config);
    history.AddFileToHistory(path);
    history.Save(config);
}

void MyFrame::SaveFileHistory(wxString path)
{
    // Forwards to AddRecentFile, which opens its own configuration.
    AddRecentFile(path);
}
