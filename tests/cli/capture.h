// A FILE* whose text a test reads back: what a function printed on "standard output" or "error".
#pragma once

#include <cstdio>
#include <string>

struct Capture {
    std::FILE* file = std::tmpfile();
    ~Capture()
    {
        if (file) std::fclose(file);
    }
    std::string text()
    {
        std::fflush(file);
        std::rewind(file);
        std::string s;
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, file)) > 0) s.append(buf, n);
        return s;
    }
};
