// Shared by the document engine's headless tests: the engine on a store of
// its own over a temporary local directory, with a UI that records what it
// would have shown.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/sstream.h>

#include "document/documentcore.h"
#include "document/snapshots.h"
#include "document/styledocument.h"
#include "tests/support/tempdir.h"

struct RecordingUi : DocumentUi
{
    std::vector<wxString> messages;
    std::vector<wxString> statuses;
    std::vector<int> progress; // gauge positions, 0 at the start, 100 at the end
    int begun = 0, ended = 0;

    void Message(const wxString& text) override { messages.push_back(text); }
    void BeginProgress(const wxString& status) override
    {
        ++begun;
        statuses.push_back(status);
        progress.push_back(0);
    }
    void Progress(int value) override { progress.push_back(value); }
    void EndProgress() override
    {
        ++ended;
        progress.push_back(100);
    }
};

// A local directory with the folders the engine writes into, a store, a UI
// and the engine on them.
class EngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        local = dir.path() + "/Resources";
        for (const char* sub : {"/history", "/profiles/magento", "/common/backgrounds/patterns",
                                "/common/backgrounds/header", "/temp/export/images"})
            WriteFile(local + sub + "/.keep", "");
        store.config["profile_folder"] = "magento";
    }

    DocumentCore Core() { return DocumentCore(store.State(), local, ui); }

    // Replaces the working style document with the given XML text.
    void UseDocument(const std::string& xml)
    {
        wxStringInputStream in(wxString::FromUTF8(xml.c_str()));
        ASSERT_TRUE(store.styleDocument.Load(in, "UTF-8")) << xml;
    }

    std::string Stylesheet() const { return ReadFile(local + "/profiles/magento/css_content.css"); }

    TempDir dir;
    std::string local;
    DocumentStore store;
    RecordingUi ui;
};

// The document as the snapshots save it, for comparisons.
inline std::string SavedText(const wxXmlDocument& document)
{
    wxStringOutputStream out;
    document.Save(out, 2);
    return std::string(out.GetString().utf8_str());
}
