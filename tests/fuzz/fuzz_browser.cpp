// Fuzz checker of the browser's scan: directory entries of every kind under arbitrary byte names
// (spaces, bytes that are not UTF-8, 255-byte names, directories and links named like parameter
// files, dangling links, link loops), then the browser driven by arbitrary keys.
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "comuni/headers/comuni.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "tests/fuzz/fuzz_common.h"

namespace fuzz {

namespace {

constexpr size_t kMaxEntries = 40;
constexpr size_t kMaxKeys = 32;
constexpr uint8_t kKeysFollow = 0xFF;  // a kind byte that ends the entries: keys come next

// The parameter files a directory search should find: entries that read as regular files, named
// <one or more characters, no dot>.ovi in any case, 12 characters at most; sorted as bytes.
std::vector<std::string> Expected()
{
    std::vector<std::string> names;
    DIR* d = opendir(".");
    if (d == nullptr) return names;
    while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        const size_t dot = name.find('.');
        struct stat st;
        if (dot == std::string::npos || strcasecmp(name.c_str() + dot, ".ovi") != 0) continue;
        if (name.size() > 12 || stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        names.push_back(name);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

std::string Browser(const uint8_t* data, size_t size)
{
    static const char* const kEndings[4] = {"", ".ovi", ".OVI", ".oVi"};
    size_t at = 0, made = 0;
    while (at + 2 <= size && made < kMaxEntries && data[at] != kKeysFollow) {
        const Kind kind = static_cast<Kind>(data[at] % kKinds);
        const std::string ending = kEndings[(data[at] / kKinds) % 4];
        const size_t length = std::min<size_t>(data[at + 1], size - at - 2);
        std::string name(reinterpret_cast<const char*>(data + at + 2), length);
        at += 2 + length;
        for (char& c : name)
            if (c == '/' || c == 0) c = '_';
        name = name.substr(0, 255 - ending.size()) + ending;
        if (name == "." || name == ".." || name.empty()) continue;
        if (MakeEntry(kind, name, data, std::min<size_t>(size, 60))) made++;
    }
    if (at < size && data[at] == kKeysFollow) at++;

    headless::reset();
    int gd = VGA, gm = VGAHI;
    initgraph(&gd, &gm, "");
    if (graphresult() != grOk) return "no graphics";
    for (size_t k = 0; at < size && k < kMaxKeys; at++, k++) {
        headless::key(data[at]);
        if (data[at] == 13 || data[at] == 27 || data[at] == 'S') break;
    }
    headless::key(27);

    std::memset(nome, 0, sizeof nome);
    std::memset(file_name, 0, sizeof file_name);
    uint8_t result = 1;
    try {
        result = CercaFileVeska(0);
    } catch (const headless::ScenarioEnd&) {
        // The keys ran out on a screen that asks for more (Enter on an empty page): fine.
    }
    closegraph();

    const std::vector<std::string> want = Expected();
    std::vector<std::string> listed;
    if (num_file < 0 || num_file > 300) return "num_file is " + std::to_string(num_file);
    for (int i = 0; i < num_file; i++) {
        if (strnlen(file_buffer[i], sizeof file_buffer[i]) == sizeof file_buffer[i])
            return "a listed name is not terminated";
        listed.push_back(file_buffer[i]);
    }
    if (listed != want) {
        std::string s = "listed " + std::to_string(listed.size()) + " names, expected " +
                        std::to_string(want.size()) + ":";
        for (const auto& n : listed) s += " [" + n + "]";
        s += " /";
        for (const auto& n : want) s += " [" + n + "]";
        return s;
    }
    if (result == 0 || result == 2) {
        // Enter or Del on a cell without a name picks none.
        if (file_name[0] != 0 &&
            std::find(want.begin(), want.end(), std::string(file_name)) == want.end())
            return "picked '" + std::string(file_name) + "', which is not a listed file";
        if (std::string(nome) != file_name) return "nome and file_name differ";
    } else if (result != 1) {
        return "result " + std::to_string(result);
    }
    return "";
}

}  // namespace fuzz

#ifdef OVI27_LIBFUZZER
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string verdict = fuzz::InScratch(OVI27_FUZZ_SCRATCH, fuzz::Browser, data, size);
    if (!verdict.empty()) {
        fprintf(stderr, "browser: %s\n", verdict.c_str());
        abort();
    }
    return 0;
}
#endif
