// A command-line tool run as a user runs it, from a test or a benchmark: its exit status and what
// it wrote on standard output and standard error; a file's whole text read or written, the lines
// of a text.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct ToolRun {
    int status = -1;  // the exit status; -1 when it could not be run or did not exit
    std::string out;
    std::string err;
};

// `tool` with `args` (shell words, quoted by the caller) run in `dir`, the current directory when
// empty. Standard error goes through err.txt in that directory, which is left there.
ToolRun RunTool(const std::string& tool, const std::string& args,
                const std::filesystem::path& dir = {});

// The whole content of the file at `path`, byte for byte; "" when it cannot be read.
std::string FileText(const std::filesystem::path& path);

// `text` written as the whole content of the file at `path`.
void WriteFileText(const std::filesystem::path& path, const std::string& text);

// The lines of `text`, without their line ends.
std::vector<std::string> Lines(const std::string& text);
