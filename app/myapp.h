/*
 * The application object, which keeps a single-instance checker and deletes it on exit.
 */
#pragma once

#include <wx/app.h>
#include <wx/snglinst.h>

class MyApp : public wxApp
{
public:
    bool OnInit() override;
    int OnExit() override;

    wxSingleInstanceChecker* m_checker = nullptr;
};

wxDECLARE_APP(MyApp);
