// Presenting one frame of the windowed backend: the palette conversion of the 640 x 480 screen
// (or the drawing of the 80 x 25 text screen), the texture upload and the render, in
// microseconds per frame. Uses the X display when there is one, SDL's offscreen driver otherwise.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "platform/console.h"
#include "platform/core/core.h"
#include "platform/graphics.h"
#include "platform/sdl/backend.h"
#include "tests/support/sample_screen.h"
#include "tests/support/screen.h"

namespace {

std::vector<uint32_t> g_frame(core::kWidth* core::kHeight);

void text_screen() {
    closegraph();
    clrscr();
    for (int row = 1; row <= 25; ++row) {
        gotoxy(1, row);
        cprintf(
            "%02d CONNECTING TO CONTROL UNIT, WAIT PLEASE .... \x82\x8a\x88\x85 0123456789 ABCDEF",
            row);
    }
}

bool graphics_screen() {
    if (!StartGraphics()) return false;
    draw_sample_screen();
    return true;
}

// Palette conversion alone, no window.
void BM_ComposeGraphics(benchmark::State& state) {
    if (!graphics_screen()) return state.SkipWithError("no graphics (window or fonts missing)");
    for (auto _ : state) {
        sdlwin::compose_frame(g_frame.data(), core::kWidth, true);
        benchmark::DoNotOptimize(g_frame.data());
    }
}

void BM_ComposeText(benchmark::State& state) {
    text_screen();
    for (auto _ : state) {
        sdlwin::compose_frame(g_frame.data(), core::kWidth, true);
        benchmark::DoNotOptimize(g_frame.data());
    }
}

// The whole presentation: conversion into the streaming texture, upload, render, present.
void BM_PresentGraphics(benchmark::State& state) {
    if (!graphics_screen()) return state.SkipWithError("no graphics (window or fonts missing)");
    for (auto _ : state) {
        if (sdlwin::present_now() != 0) return state.SkipWithError("present failed");
    }
}

void BM_PresentText(benchmark::State& state) {
    if (!sdlwin::ensure_window()) return state.SkipWithError("no window");
    text_screen();
    for (auto _ : state) {
        if (sdlwin::present_now() != 0) return state.SkipWithError("present failed");
    }
}

BENCHMARK(BM_ComposeGraphics)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComposeText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentGraphics)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentText)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Without a display, SDL's offscreen driver (software rendering) stands in for one.
    const char* display = std::getenv("DISPLAY");
    if ((!display || !*display) && !std::getenv("WAYLAND_DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
