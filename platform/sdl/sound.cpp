// The speaker of the windowed build: a quiet square wave through SDL audio. Without an audio
// device the program simply stays silent.
#include "platform/sound.h"

#include <SDL.h>
#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#define STDERR_FILENO 2
#define O_CLOEXEC 0
#else
#include <unistd.h>
#endif

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

enum class Audio { Untried, Open, Unavailable };
Audio g_audio = Audio::Untried;
SDL_AudioDeviceID g_device = 0;
int g_rate = 48000;
std::atomic<uint32_t> g_step{0};  // phase step per sample, 2^32 per period; 0 is silence
uint32_t g_phase = 0;             // audio thread only

constexpr int16_t kAmplitude = 2500;  // about 8% of full scale

void fill(void*, Uint8* stream, int len) {
    auto* out = reinterpret_cast<int16_t*>(stream);
    const int n = len / static_cast<int>(sizeof(int16_t));
    const uint32_t step = g_step.load(std::memory_order_relaxed);
    for (int i = 0; i < n; ++i) {
        if (step == 0) {
            out[i] = 0;
            continue;
        }
        out[i] = (g_phase & 0x80000000u) ? -kAmplitude : kAmplitude;
        g_phase += step;
    }
}

// The audio libraries under SDL report a missing sound card on standard error, line after line.
// No sound device is not an error for this program: while the device is being opened, standard
// error goes nowhere.
class QuietStandardError {
public:
    QuietStandardError() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
#ifdef _WIN32
        const int null = open("NUL", O_WRONLY);
#else
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
#endif
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStandardError() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_ = -1;
};

void close_audio() {
    if (g_device) SDL_CloseAudioDevice(g_device);
    g_device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (SDL_WasInit(0) == 0) SDL_Quit();  // the last one out shuts SDL down completely
}

bool open_audio() {
    if (g_audio != Audio::Untried) return g_audio == Audio::Open;
    g_audio = Audio::Unavailable;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // our own handlers stay in charge
    QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;  // about 11 ms: a 50 ms rejection tone stays recognisable
    want.callback = fill;
    g_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (g_device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    g_rate = have.freq;
    g_audio = Audio::Open;
    std::atexit(close_audio);
    return true;
}

}  // namespace

void sound(unsigned frequency) {
    if (frequency == 0) {
        nosound();
        return;
    }
    if (!open_audio()) return;
    // Above half the sample rate a square wave cannot be produced: hold it there.
    const uint64_t f = frequency < static_cast<unsigned>(g_rate / 2) ? frequency : g_rate / 2;
    g_step = static_cast<uint32_t>((f << 32) / static_cast<uint64_t>(g_rate));
    SDL_PauseAudioDevice(g_device, 0);
}

void nosound(void) {
    g_step = 0;
    if (g_audio == Audio::Open) SDL_PauseAudioDevice(g_device, 1);
}
