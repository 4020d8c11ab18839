// Running a command-line tool and reading back what it said; files and lines read whole (see
// tool_run.h).
#include "tests/support/tool_run.h"

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <cstdio>
#include <fstream>
#include <sstream>

ToolRun RunTool(const std::string& tool, const std::string& args, const std::filesystem::path& dir)
{
    // The 2> redirect is relative to the folder the command runs in, so the file is looked for in
    // dir when one is given.
    const std::filesystem::path err = dir.empty() ? "err.txt" : dir / "err.txt";
#ifdef _WIN32
    // cmd.exe's quoting: double quotes, and cd /d for a folder on another drive.
    std::string cmd = "\"" + tool + "\" " + args + " 2>err.txt";
    if (!dir.empty()) cmd = "cd /d \"" + dir.string() + "\" && " + cmd;
    // cmd.exe strips one pair of outer quotes from the command line, so the whole command is
    // wrapped in another pair to keep the tool's own quotes.
    FILE* p = _popen(("\"" + cmd + "\"").c_str(), "rb");
#else
    std::string cmd = "'" + tool + "' " + args + " 2>err.txt";
    if (!dir.empty()) cmd = "cd '" + dir.string() + "' && " + cmd;
    FILE* p = popen(cmd.c_str(), "r");
#endif
    ToolRun r;
    if (p == nullptr) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
#ifdef _WIN32
    r.status = _pclose(p);
#else
    const int w = pclose(p);
    // A tool ended by a signal gives -1, as ToolRun's status does when the tool did not exit.
    r.status = WIFEXITED(w) ? WEXITSTATUS(w) : -1;
#endif
    // Read after pclose, once the tool has finished writing it.
    r.err = FileText(err);
    return r;
}

std::string FileText(const std::filesystem::path& path)
{
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void WriteFileText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> v;
    std::istringstream in(text);
    // A last line without a newline is kept, and "a\n" gives one line, not an empty second one.
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
}
