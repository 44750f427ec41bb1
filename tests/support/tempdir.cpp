/*
 * TempDir creates a uniquely named folder under the system temp directory and removes its whole
 * tree when destroyed. TestEnvironment owns two of them: it copies the source data and any built
 * catalogs into one, and points HOME and CORVALE_LOCAL_DIR at them for its lifetime. The file
 * helpers read and write whole files in binary mode.
 */
#include "tests/support/tempdir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

TempDir::TempDir()
{
    std::string pattern = (fs::temp_directory_path() / "corvale-test-XXXXXX").string();
    // mkdtemp fills in the six X's in place, so pattern then holds the created path; failure
    // throws rather than leave m_path empty.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir()
{
    // Errors go into this code and are dropped, so the destructor never throws and cleanup is best
    // effort.
    std::error_code ignored;
    // Tests may leave read-only folders behind; give write access back first.
    for (auto it = fs::recursive_directory_iterator(m_path, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(m_path, ignored);
}

TestEnvironment::TestEnvironment()
{
    const fs::path resources = fs::path(m_local.path()) / "Resources";
    fs::copy(CORVALE_SOURCE_DATA, resources, fs::copy_options::recursive);
    const fs::path catalogs = fs::path(CORVALE_BUILT_RESOURCES) / "languages";
    // The catalogs are optional; overwrite_existing lets the built ones replace same-named files
    // just copied from the source data.
    if (fs::exists(catalogs))
        fs::copy(catalogs, resources / "languages",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);

    if (const char* home = std::getenv("HOME"))
        m_oldHome = home;
    if (const char* local = std::getenv("CORVALE_LOCAL_DIR"))
    {
        m_hadLocal = true;
        m_oldLocal = local;
    }
    setenv("HOME", m_home.path().c_str(), 1);
    setenv("CORVALE_LOCAL_DIR", resources.c_str(), 1);
}

TestEnvironment::~TestEnvironment()
{
    setenv("HOME", m_oldHome.c_str(), 1);
    if (m_hadLocal)
        setenv("CORVALE_LOCAL_DIR", m_oldLocal.c_str(), 1);
    else
        unsetenv("CORVALE_LOCAL_DIR");
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteFile(const std::string& path, const std::string& text)
{
    // Parent folders are created first, so a path deep inside a fresh TempDir can be written at
    // once.
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
}

bool FileExists(const std::string& path)
{
    return fs::exists(path);
}

std::string Repeat(const std::string& piece, size_t times)
{
    std::string out;
    out.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}
