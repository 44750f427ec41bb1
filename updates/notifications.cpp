// The notifications step of the start-up: fetch the feed, keep its local
// copy, show at most one notification and install an accepted update.
#include "app/corvale.h"

#include <wx/intl.h>
#include <wx/utils.h>

#include "app/gaugerun.h"
#include "app/language.h"
#include "app/prompts.h"
#include "document/preferences.h"
#include "platform/platform.h"
#include "updates/archive.h"
#include "updates/downloaddialog.h"
#include "updates/feed.h"
#include "updates/notificationdialog.h"

namespace
{
// The canonical name (such as "fr_FR") of the interface language; the
// system's for the default, empty for a language the toolkit lacks.
wxString LanguageName(int stored)
{
    int language = ToolkitLanguage(stored);
    if (language == wxLANGUAGE_DEFAULT)
        language = wxLocale::GetSystemLanguage();
    if (language == wxLANGUAGE_UNKNOWN || language == wxLANGUAGE_DEFAULT)
        return wxString();
    const wxLanguageInfo* info = wxLocale::GetLanguageInfo(language);
    return info ? info->CanonicalName : wxString();
}

const long kDialogStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER;

void InstallUpdate(MyFrame& frame, const wxString& url, const wxString& type)
{
    const wxString target = DownloadTarget(type, platform::DocumentsDir());

    DownloadDialog download;
    download.SetFiles(url, target);
    download.Create(&frame, wxID_ANY, frame.m_appTitle, wxDefaultPosition, wxSize(600, 800),
                    kDialogStyle);
    if (Prompts().ShowModal(download) != wxID_OK)
        return;

    if (type == "extract")
    {
        if (frame.ExtractToApplication(target))
            ShowMessage(_("Please restart the application in order for changes to take effect!"),
                        &frame);
        return;
    }

    // The package goes to the desktop's own installer, which asks the user
    // again; it is never run from here.
    platform::OpenWithDesktop(target);
    frame.Close(true);
}
}

wxString MyFrame::GetXMLPlatform(wxXmlNode* first, wxString fallback)
{
    return LastNonEmptyNamed(first, "OSX", fallback);
}

wxString MyFrame::GetXMLTranslation(wxXmlNode* first, wxString fallback)
{
    return LastNonEmptyNamed(first, LanguageName(m_language), fallback);
}

void MyFrame::GetNotifications()
{
    const wxString localCopy = GetLocalDirUsed() + "/notifications.xml";

    wxXmlDocument feed;
    bool fresh = false; // an answer was taken: the local copy is not read
    bool haveFeed = false;
    // Without a feed host there is nothing to ask and nothing to wait for:
    // the local copy decides, as after a failed fetch.
    const wxString url = FeedUrl(ReadFeedHostPreference());
    if (!url.empty())
    {
        wxString body, why;
        if (!FetchFeed(url, &body, kFeedLimits, &why))
            AddText("Can not fetch the notifications from '" + url + "': " + why);
        else
        {
            // Every 2xx answer is the feed now, an empty one or one that is
            // no feed included: that is how a notification is withdrawn.
            fresh = true;
            haveFeed = TakeFeedAnswer(localCopy, body, feed, &why);
            if (!why.empty())
                AddText("The notifications answer: " + why);
        }
    }
    if (!fresh)
        haveFeed = LoadLocalCopy(localCopy, feed);
    if (!haveFeed)
        return;

    const wxString storedTitle = ReadNotificationPreference();

    Notification chosen;
    if (!SelectNotification(feed, LanguageName(m_language), m_version, storedTitle, &chosen))
        return;

    NotificationDialog dialog;
    dialog.SetTitle(chosen.title);
    dialog.SetVersion(chosen.version);
    dialog.SetDownloadUrl(chosen.downloadUrl);
    dialog.SetPreviousAccepted(chosen.previousAccepted);
    dialog.SetMessage(chosen.message);
    dialog.SetDemoUrl(chosen.demoUrl);
    dialog.SetOnlineUrl(chosen.onlineUrl);
    dialog.SetType(chosen.type);
    dialog.Create(this, wxID_ANY, m_appTitle, wxDefaultPosition, wxSize(600, 800), kDialogStyle);

    if (Prompts().ShowModal(dialog) != wxID_OK)
        return;
    if (chosen.type == "upgrade" || chosen.type == "extract")
        InstallUpdate(*this, chosen.downloadUrl, chosen.type);
}

bool MyFrame::ExtractToApplication(wxString archive)
{
    const GaugeRun gauge(m_gauge);
    if (!wxFileExists(archive))
    {
        ShowMessage(_("Unable to find the file ") + archive, this);
        return false;
    }

    bool ok;
    wxString error;
    {
        wxBusyCursor busy;
        SetStatusText(_("Processing file..."));
        ok = ExtractArchive(
            archive, GetLocalDirUsed(), [this](const wxString& line) { AddText(line); }, &error,
            EntryProgress());
        // An update may write anywhere in the local directory, the history
        // folder included.
        m_snapshotCounts.Forget();
        if (m_gauge)
            m_gauge->SetValue(50);
        SetStatusText(wxEmptyString);
    }
    // A refused archive changed nothing; the user must know why rather than
    // be asked to restart into it.
    if (!ok)
        ShowMessage(_("The update could not be installed.") + "\n" + error, this);
    return ok;
}
