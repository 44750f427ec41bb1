#pragma once

#include <string>

// A temporary folder removed with everything in it when the object goes.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// A copy of the shipped local directory (with the compiled catalogs) in a
// temporary folder, and a temporary HOME; both environment settings are
// restored when it goes.
class TestEnvironment
{
public:
    TestEnvironment();
    ~TestEnvironment();
    std::string localDir() const { return m_local.path() + "/Resources"; }
    std::string home() const { return m_home.path(); }

private:
    TempDir m_local;
    TempDir m_home;
    std::string m_oldHome;
    std::string m_oldLocal;
    bool m_hadLocal = false;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& text);
bool FileExists(const std::string& path);
// piece, times times over: the bulk of crafted inputs.
std::string Repeat(const std::string& piece, size_t times);
