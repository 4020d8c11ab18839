// Print Screen of the window: the 640 x 480 picture as shown, saved as a palette PNG in the
// current directory under the date and time it was taken.
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/sdl/backend.h"

namespace {

constexpr int kW = core::kWidth, kH = core::kHeight;
constexpr int kMaxSameSecond = 99;  // pictures within one second before giving up

// Creates the file only if it is new, so that an earlier picture is never overwritten.
FILE* create_new(const std::string& name) { return std::fopen(name.c_str(), "wbx"); }

// The picture as a 4-bit palette PNG; `index` holds one colour index a byte, row after row.
bool write_png(FILE* f, const png_color map[16], const png_byte* index) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, kW, kH, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, map, 16);
    png_write_info(png, info);
    png_set_packing(png);
    for (int y = 0; y < kH; ++y) png_write_row(png, index + static_cast<size_t>(y) * kW);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

namespace sdlwin {

std::string screenshot_name(long long t) {
    const time_t tt = static_cast<time_t>(t);
    tm local{};
#ifdef _WIN32
    localtime_s(&local, &tt);
#else
    localtime_r(&tt, &local);
#endif
    char name[40];
    std::strftime(name, sizeof name, "ovi27-%Y%m%d-%H%M%S.png", &local);
    return name;
}

std::string save_screenshot(bool cursor_on) {
    std::vector<uint32_t> argb(static_cast<size_t>(kW) * kH);
    compose_frame(argb.data(), kW, cursor_on);

    // The colours the picture is made of: the palette, colour 0 shown as the background colour
    // on the graphics screen, as compose_frame draws it.
    png_color map[16];
    uint32_t colour[16];
    for (int i = 0; i < 16; ++i) {
        colour[i] = core::kPalette[i] & 0xFFFFFFu;
        if (i == 0 && core::graphics_mode())
            colour[0] = core::kPalette[core::background_color() & 15] & 0xFFFFFFu;
        map[i] = png_color{static_cast<png_byte>(colour[i] >> 16),
                           static_cast<png_byte>(colour[i] >> 8), static_cast<png_byte>(colour[i])};
    }
    std::vector<png_byte> index(argb.size());
    for (size_t k = 0; k < argb.size(); ++k) {
        const uint32_t c = argb[k] & 0xFFFFFFu;
        png_byte i = 0;
        while (i < 16 && colour[i] != c) ++i;
        index[k] = i < 16 ? i : 0;
    }

    const std::string base = screenshot_name(static_cast<long long>(std::time(nullptr)));
    std::string name = base;
    FILE* f = create_new(name);
    for (int n = 2; !f && errno == EEXIST && n <= kMaxSameSecond; ++n) {
        name = base.substr(0, base.size() - 4) + "-" + std::to_string(n) + ".png";
        f = create_new(name);
    }
    if (!f) {
        std::fprintf(stderr, "ovi27: cannot save the screen as %s: %s\n", name.c_str(),
                     std::strerror(errno));
        return "";
    }

    const bool written = write_png(f, map, index.data());
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        std::fprintf(stderr, "ovi27: cannot save the screen as %s: write failed\n", name.c_str());
        std::remove(name.c_str());
        return "";
    }
    return name;
}

}  // namespace sdlwin
