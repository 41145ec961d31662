// mkmusic: the production's soundtrack as a WAV file, synthesized from the
// notes and instruments below.
//
//   mkmusic OUTPUT.wav [BEATS [CITY_BEAT]]
//
// Writes 16-bit stereo PCM at 22050 Hz, 120 beats per minute, exactly BEATS
// beats long (default 256: 11025 sample frames per beat). The piece runs in
// sections: an intro of pads, chip blips and hats, a build where kick and
// bass come in, the main part with the lead, a short break of two bars
// before CITY_BEAT (rounded down to a bar; default: half way), the city part with an
// arpeggio over a second progression, and an outro. It fades in over the
// first eight beats and out over the last eight.
//
// The output depends on the arguments only: noise comes from the minimal
// standard generator with fixed seeds and nothing reads a clock, so two runs
// write the same bytes. Errors go to stderr with exit status 1.

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int rate = 22050;
constexpr int beat_frames = rate / 2; // 120 beats per minute
constexpr int bar_frames = 4 * beat_frames;
constexpr double pi = 3.14159265358979323846;

// The minimal standard generator: x = 48271 x mod (2^31 - 1), seed 0 taken
// as 1. Values in [-1, 1).
class Noise {
public:
    explicit Noise(std::uint32_t seed): x(seed ? seed : 1) {}
    double next()
    {
        x = std::uint32_t(std::uint64_t(x) * 48271 % 2147483647);
        return double(x) / 1073741823.5 - 1.0;
    }

private:
    std::uint32_t x;
};

double note_hz(double midi)
{
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

// Band-limited step correction, so that saws and pulses do not alias into
// audible whistles at this low rate.
double poly_blep(double t, double dt)
{
    if (t < dt) {
        const double x = t / dt;
        return x + x - x * x - 1.0;
    }
    if (t > 1.0 - dt) {
        const double x = (t - 1.0) / dt;
        return x * x + x + x + 1.0;
    }
    return 0.0;
}

struct Oscillator {
    double phase = 0.0;
    // A saw, or a pulse of the given width when width > 0.
    double next(double hz, double width = 0.0)
    {
        const double dt = hz / rate;
        double v = 2.0 * phase - 1.0 - poly_blep(phase, dt);
        if (width > 0.0) {
            double t2 = phase + width;
            if (t2 >= 1.0)
                t2 -= 1.0;
            v -= 2.0 * t2 - 1.0 - poly_blep(t2, dt);
        }
        phase += dt;
        if (phase >= 1.0)
            phase -= 1.0;
        return v;
    }
};

// A state-variable filter in trapezoidal form: stays stable while its
// cutoff moves every sample.
struct Filter {
    double ic1 = 0.0, ic2 = 0.0;
    double low = 0.0, band = 0.0, high = 0.0;
    // The tangent of the last cutoff, which the drums keep fixed.
    double last_cutoff = -1.0, g = 0.0;
    void run(double in, double cutoff, double q)
    {
        cutoff = std::clamp(cutoff, 20.0, rate * 0.45);
        if (cutoff != last_cutoff) {
            g = std::tan(pi * cutoff / rate);
            last_cutoff = cutoff;
        }
        const double k = 1.0 / q;
        const double a1 = 1.0 / (1.0 + g * (g + k));
        const double a2 = g * a1;
        const double a3 = g * a2;
        const double v3 = in - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        low = v2;
        band = v1;
        high = in - k * v1 - v2;
    }
};

struct Stereo {
    std::vector<double> l, r;
    explicit Stereo(std::size_t n): l(n), r(n) {}
    std::size_t size() const { return l.size(); }
    // pan -1 (left) to 1 (right), equal power.
    void add(std::size_t i, double v, double pan = 0.0)
    {
        if (i >= l.size())
            return;
        l[i] += v * std::sqrt(0.5 * (1.0 - pan));
        r[i] += v * std::sqrt(0.5 * (1.0 + pan));
    }
};

double envelope(double t, double attack, double decay)
{
    if (t < attack)
        return t / attack;
    return std::exp(-(t - attack) / decay);
}

// ---- instruments: each adds one note starting at frame `at` ----

void kick(Stereo &out, std::size_t at, double gain)
{
    double phase = 0.0;
    for (int i = 0; i < rate / 2; ++i) {
        const double t = double(i) / rate;
        const double hz = 45.0 + 110.0 * std::exp(-t / 0.03);
        phase += hz / rate;
        const double click = i < 40 ? (1.0 - i / 40.0) * 0.4 : 0.0;
        const double v = std::sin(2.0 * pi * phase) * envelope(t, 0.002, 0.16) + click;
        out.add(at + i, gain * v);
    }
}

void snare(Stereo &out, std::size_t at, double gain, Noise &noise)
{
    Filter f;
    double phase = 0.0;
    for (int i = 0; i < rate / 3; ++i) {
        const double t = double(i) / rate;
        f.run(noise.next(), 5000.0, 0.7);
        phase += 185.0 / rate;
        const double body = std::sin(2.0 * pi * phase) * envelope(t, 0.001, 0.05);
        const double v = 0.8 * (f.band + 0.4 * f.high) * envelope(t, 0.001, 0.09) + 0.5 * body;
        out.add(at + i, gain * v, 0.05);
    }
}

void hat(Stereo &out, std::size_t at, double gain, double decay, double pan, Noise &noise)
{
    Filter f;
    const int n = int(rate * decay * 6.0);
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / rate;
        f.run(noise.next(), 7500.0, 0.8);
        out.add(at + i, gain * f.high * envelope(t, 0.0005, decay), pan);
    }
}

void crash(Stereo &out, std::size_t at, double gain, Noise &noise)
{
    Filter fl, fr;
    for (int i = 0; i < 2 * rate; ++i) {
        const double t = double(i) / rate;
        fl.run(noise.next(), 5500.0, 0.6);
        fr.run(noise.next(), 5500.0, 0.6);
        const double e = gain * envelope(t, 0.002, 0.5);
        if (at + i < out.size()) {
            out.l[at + i] += e * fl.high;
            out.r[at + i] += e * fr.high;
        }
    }
}

// Noise swept upwards through a band-pass, over `frames`, into a cut.
void riser(Stereo &out, std::size_t at, std::size_t frames, double gain, Noise &noise)
{
    Filter f;
    for (std::size_t i = 0; i < frames; ++i) {
        const double x = double(i) / frames;
        f.run(noise.next(), 300.0 * std::pow(24.0, x), 2.0);
        out.add(at + i, gain * x * x * f.band, std::sin(x * 12.0) * 0.5);
    }
}

// A plucked saw through a low-pass that closes after the attack.
void bass(Stereo &out, std::size_t at, std::size_t frames, double midi, double gain, double bright)
{
    Oscillator a, b;
    b.phase = 0.37;
    Filter f;
    const double hz = note_hz(midi);
    for (std::size_t i = 0; i < frames + rate / 50; ++i) {
        const double t = double(i) / rate;
        const double release = i < frames ? 1.0 : 1.0 - double(i - frames) / (rate / 50);
        const double osc = 0.6 * a.next(hz) + 0.4 * b.next(hz * 0.5, 0.5);
        f.run(osc, 120.0 + bright * 1400.0 * std::exp(-t / 0.08), 1.4);
        out.add(at + i, gain * f.low * release * std::min(1.0, t / 0.003));
    }
}

// Three detuned saws per note, spread across the field, slow attack.
void pad(Stereo &out, std::size_t at, std::size_t frames, double midi, double gain, double cutoff)
{
    const double detune[3] = {-0.09, 0.0, 0.11};
    const double pans[3] = {-0.7, 0.0, 0.7};
    Oscillator osc[3];
    Filter f[3];
    double hz[3];
    for (int v = 0; v < 3; ++v) {
        osc[v].phase = 0.21 * v + 0.05 * std::fmod(midi, 7.0);
        hz[v] = note_hz(midi + detune[v]);
    }
    const std::size_t tail = rate / 2;
    for (std::size_t i = 0; i < frames + tail; ++i) {
        const double t = double(i) / rate;
        double e = std::min(1.0, t / 0.35);
        if (i >= frames)
            e *= 1.0 - double(i - frames) / tail;
        const double lfo = 1.0 + 0.25 * std::sin(2.0 * pi * 0.13 * t + midi);
        for (int v = 0; v < 3; ++v) {
            f[v].run(osc[v].next(hz[v]), cutoff * lfo, 0.9);
            out.add(at + i, gain * e * f[v].low, pans[v]);
        }
    }
}

// A pulse lead with delayed vibrato and a soft filter.
void lead(Stereo &out, std::size_t at, std::size_t frames, double midi, double gain)
{
    Oscillator a, b;
    b.phase = 0.5;
    Filter f;
    const std::size_t tail = rate / 25;
    for (std::size_t i = 0; i < frames + tail; ++i) {
        const double t = double(i) / rate;
        const double vib = t > 0.18 ? 0.12 * std::sin(2.0 * pi * 5.5 * t) * std::min(1.0, (t - 0.18) * 4.0) : 0.0;
        const double hz = note_hz(midi + vib);
        const double osc = 0.6 * a.next(hz, 0.3) + 0.4 * b.next(hz * 1.004);
        f.run(osc, 1800.0 + 2200.0 * std::exp(-t / 0.15), 1.1);
        double e = std::min(1.0, t / 0.01) * (0.75 + 0.25 * std::exp(-t / 0.2));
        if (i >= frames)
            e *= 1.0 - double(i - frames) / tail;
        out.add(at + i, gain * e * f.low, 0.1);
    }
}

// A short bright pluck for the arpeggio.
void pluck(Stereo &out, std::size_t at, double midi, double gain, double pan)
{
    Oscillator a;
    Filter f;
    const double hz = note_hz(midi);
    for (int i = 0; i < rate / 4; ++i) {
        const double t = double(i) / rate;
        f.run(a.next(hz, 0.5), 600.0 + 4200.0 * std::exp(-t / 0.05), 1.3);
        out.add(at + i, gain * f.low * envelope(t, 0.002, 0.07), pan);
    }
}

// ---- the score ----

struct Chord {
    int bass; // MIDI root for the bass
    int notes[4];
};

// Room: Am F C G. City: F G Em Am, with sevenths.
const Chord room_chords[4] = {
    {33, {57, 60, 64, 69}},
    {29, {53, 57, 60, 65}},
    {36, {55, 60, 64, 67}},
    {31, {55, 59, 62, 67}},
};
const Chord city_chords[4] = {
    {29, {53, 57, 60, 64}},
    {31, {55, 59, 62, 65}},
    {28, {52, 55, 59, 62}},
    {33, {57, 60, 64, 67}},
};

// Eighth notes over four bars: a MIDI note, 0 rest, -1 hold the previous.
const int lead_a[32] = {
    76, -1, 74, 72, -1, 69, 72, 74,
    72, -1, -1, 69, -1, 0, 65, 67,
    67, -1, 72, -1, 76, -1, 74, 72,
    74, -1, -1, -1, 71, -1, 67, 0,
};
const int lead_b[32] = {
    69, 72, 76, -1, 79, -1, 76, 74,
    77, -1, 76, -1, 72, -1, 69, -1,
    72, -1, 74, 76, -1, 79, -1, 76,
    74, -1, -1, -1, -1, -1, 0, 0,
};
const int lead_city[32] = {
    72, -1, -1, -1, -1, -1, 69, 72,
    74, -1, -1, -1, 71, -1, 67, -1,
    71, -1, -1, 67, -1, 64, -1, 67,
    69, -1, -1, -1, -1, -1, -1, 0,
};

enum class Section { intro, build, main, pause, city, outro };

struct Plan {
    int bars;
    int build, main, pause, city, outro;
    Section at(int bar) const
    {
        if (bar < build)
            return Section::intro;
        if (bar < main)
            return Section::build;
        if (bar < pause)
            return Section::main;
        if (bar < city)
            return Section::pause;
        if (bar < outro)
            return Section::city;
        return Section::outro;
    }
};

// Section starts in bars, on two-bar boundaries where there is room.
Plan make_plan(int beats, int city_beat)
{
    Plan p;
    p.bars = (beats + 3) / 4;
    const int city = std::clamp(city_beat / 4, 0, p.bars);
    p.city = city;
    p.pause = std::max(0, city - 2);
    p.build = std::min(p.pause, 2 * ((city + 4) / 8));
    p.main = std::min(p.pause, 2 * p.build);
    const int rest = p.bars - city;
    p.outro = std::max(city, p.bars - std::max(2, 2 * ((rest + 3) / 6)));
    return p;
}

void write_le(std::FILE *f, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        std::fputc(int((v >> (8 * i)) & 0xff), f);
}

bool write_wav(const std::string &name, const std::vector<std::int16_t> &samples)
{
    std::FILE *f = std::fopen(name.c_str(), "wb");
    if (!f)
        return false;
    const std::uint32_t data = std::uint32_t(samples.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    write_le(f, 36 + data, 4);
    std::fwrite("WAVEfmt ", 1, 8, f);
    write_le(f, 16, 4);
    write_le(f, 1, 2); // PCM
    write_le(f, 2, 2);
    write_le(f, rate, 4);
    write_le(f, rate * 4, 4);
    write_le(f, 4, 2);
    write_le(f, 16, 2);
    std::fwrite("data", 1, 4, f);
    write_le(f, data, 4);
    for (std::int16_t s: samples)
        write_le(f, std::uint16_t(s), 2);
    return std::fclose(f) == 0;
}

bool parse_count(const char *text, int &value)
{
    char *end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end || errno || v < 1 || v > 100000)
        return false;
    value = int(v);
    return true;
}

std::vector<std::int16_t> render(int beats, int city_beat)
{
    const Plan plan = make_plan(beats, city_beat);
    const std::size_t frames = std::size_t(beats) * beat_frames;
    Stereo drums(frames), music(frames), send(frames);
    std::vector<double> duck(frames, 1.0);
    Noise noise(103);

    for (int bar = 0; bar < plan.bars; ++bar) {
        const Section s = plan.at(bar);
        const std::size_t b0 = std::size_t(bar) * bar_frames;
        const bool city = s == Section::city || (s == Section::outro && plan.city < plan.bars);
        const Chord &chord = city ? city_chords[(bar - plan.city) % 4] : room_chords[bar % 4];
        const int phrase_bar = city ? (bar - plan.city) % 4 : bar % 4;
        const bool last_of_section = plan.at(bar + 1) != s;

        // Pads: everywhere, darker in the intro and the pause.
        const double cutoff = s == Section::intro ? 500.0 + 150.0 * (bar - 0)
                              : s == Section::pause ? 600.0
                              : city ? 1500.0 : 1100.0;
        for (int n = 0; n < 4; ++n)
            pad(music, b0, bar_frames, chord.notes[n], 0.055, std::min(cutoff, 1600.0));

        // Kick on every beat from the build on, none in the pause.
        const bool drums_on = s == Section::build || s == Section::main || s == Section::city
                              || (s == Section::outro && bar < plan.outro + (plan.bars - plan.outro) / 2);
        for (int q = 0; q < 4; ++q) {
            const std::size_t at = b0 + std::size_t(q) * beat_frames;
            if (drums_on) {
                kick(drums, at, 0.9);
                for (std::size_t i = at; i < std::min(frames, at + beat_frames); ++i)
                    duck[i] = 1.0 - 0.45 * std::exp(-double(i - at) / (rate * 0.1));
            }
            // Hats between the beats; quiet sixteenths in the busy parts.
            const bool hats = s != Section::pause && (s != Section::intro || bar >= plan.build / 2);
            if (hats) {
                const double g = s == Section::intro ? 0.10 : 0.18;
                hat(drums, at + beat_frames / 2, g, 0.035, 0.3, noise);
                if (s == Section::main || s == Section::city) {
                    hat(drums, at + beat_frames / 4, 0.06, 0.02, -0.3, noise);
                    hat(drums, at + 3 * beat_frames / 4, 0.06, 0.02, -0.3, noise);
                }
            }
            // Snare on 2 and 4 in the full parts; a roll ends the build.
            if ((s == Section::main || s == Section::city) && (q == 1 || q == 3))
                snare(drums, at, 0.45, noise);
            if (s == Section::build && last_of_section && q >= 2)
                for (int k = 0; k < 4; ++k)
                    snare(drums, at + std::size_t(k) * beat_frames / 4, 0.12 + 0.08 * k + 0.1 * (q - 2), noise);
        }
        if (bar == plan.main || (bar == plan.city && plan.city < plan.bars))
            crash(drums, b0, 0.35, noise);
        if (s == Section::pause && bar == plan.pause)
            riser(drums, b0, std::size_t(plan.city - plan.pause) * bar_frames, 0.3, noise);

        // Bass: quarter roots in the build, pumping octave eighths after.
        if (s == Section::build) {
            for (int q = 0; q < 4; ++q)
                bass(music, b0 + std::size_t(q) * beat_frames, beat_frames * 3 / 4, chord.bass, 0.4, 0.5);
        } else if (s == Section::main || s == Section::city || (s == Section::outro && drums_on)) {
            for (int e = 0; e < 8; ++e) {
                const int midi = chord.bass + (e % 2 ? 12 : 0);
                bass(music, b0 + std::size_t(e) * beat_frames / 2, beat_frames * 2 / 5, midi, 0.38,
                     e % 2 ? 0.8 : 1.0);
            }
        }

        // Lead: two phrases in the main part, a slower line in the city.
        const int *line = nullptr;
        if (s == Section::main)
            line = ((bar - plan.main) / 4) % 2 ? lead_b : lead_a;
        else if (s == Section::city && bar - plan.city >= 4)
            line = lead_city;
        if (line) {
            for (int e = 0; e < 8; ++e) {
                const int note = line[phrase_bar * 8 + e];
                if (note <= 0)
                    continue;
                int len = 1;
                for (int k = phrase_bar * 8 + e + 1; k < 32 && line[k] == -1; ++k)
                    ++len;
                const std::size_t at = b0 + std::size_t(e) * beat_frames / 2;
                const std::size_t n = std::size_t(len) * beat_frames / 2 - rate / 40;
                lead(music, at, n, note, 0.16);
                lead(send, at, n, note, 0.08);
            }
        }

        // Chip blips in the intro, from its third bar: the machines waking up.
        if (s == Section::intro && bar >= 2) {
            static const int order[8] = {0, 2, 1, 3, 0, 2, 3, 1};
            for (int e = 0; e < 8; ++e) {
                const double midi = chord.notes[order[e]] + 12;
                const double g = 0.025 + 0.005 * std::min(bar - 2, 6);
                pluck(music, b0 + std::size_t(e) * beat_frames / 2, midi, g, e % 2 ? 0.5 : -0.5);
                pluck(send, b0 + std::size_t(e) * beat_frames / 2, midi, g * 0.8, 0.0);
            }
        }

        // Arpeggio in the city and the outro: sixteenths up and down the chord.
        if (city && s != Section::pause) {
            static const int order[8] = {0, 1, 2, 3, 2, 1, 3, 1};
            for (int k = 0; k < 16; ++k) {
                const double midi = chord.notes[order[k % 8]] + 12 + (k >= 8 ? 12 : 0) * (bar % 2);
                const std::size_t at = b0 + std::size_t(k) * beat_frames / 4;
                const double g = s == Section::outro ? 0.07 : 0.09;
                pluck(music, at, midi, g, k % 2 ? 0.4 : -0.4);
                pluck(send, at, midi, g * 0.6, 0.0);
            }
        }
    }

    // Dotted-eighth ping-pong echo on the send.
    const std::size_t delay = beat_frames * 3 / 4;
    Stereo echo(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const double in = 0.5 * (send.l[i] + send.r[i]);
        const double fl = i >= delay ? echo.r[i - delay] : 0.0;
        const double fr = i >= delay ? echo.l[i - delay] : 0.0;
        echo.l[i] = in + 0.45 * fl;
        echo.r[i] = 0.45 * fr;
    }

    // The kick's asymmetric start leaves an offset: a 10 Hz high-pass
    // removes it.
    std::vector<double> mix(2 * frames);
    double peak = 0.0;
    const double hp = 1.0 - 2.0 * pi * 10.0 / rate;
    double last_in[2] = {0.0, 0.0}, last_out[2] = {0.0, 0.0};
    for (std::size_t i = 0; i < frames; ++i) {
        const double el = i >= delay ? echo.l[i - delay] : 0.0;
        const double er = i >= delay ? echo.r[i - delay] : 0.0;
        const double in[2] = {drums.l[i] + duck[i] * music.l[i] + 0.5 * el,
                              drums.r[i] + duck[i] * music.r[i] + 0.5 * er};
        for (int c = 0; c < 2; ++c) {
            last_out[c] = in[c] - last_in[c] + hp * last_out[c];
            last_in[c] = in[c];
            mix[2 * i + c] = last_out[c];
        }
        peak = std::max({peak, std::fabs(mix[2 * i]), std::fabs(mix[2 * i + 1])});
    }

    // Gentle saturation, then the fades, peaking about 1.2 dB under full scale.
    const double drive = 1.6;
    const double scale = 0.87 / std::tanh(drive);
    const std::size_t fade = std::min(frames / 2, std::size_t(8) * beat_frames);
    std::vector<std::int16_t> out(2 * frames);
    for (std::size_t i = 0; i < frames; ++i) {
        double g = 1.0;
        if (i < fade)
            g = double(i) / fade;
        if (frames - i <= fade)
            g = std::min(g, double(frames - 1 - i) / fade);
        for (int c = 0; c < 2; ++c) {
            const double v = peak > 0.0 ? scale * std::tanh(drive * mix[2 * i + c] / peak) * g : 0.0;
            out[2 * i + c] = std::int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
        }
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    int beats = 256;
    int city_beat = 0;
    if (argc < 2 || argc > 4 || (argc > 2 && !parse_count(argv[2], beats))
        || (argc > 3 && !parse_count(argv[3], city_beat))) {
        std::fprintf(stderr, "usage: mkmusic OUTPUT.wav [BEATS [CITY_BEAT]]\n");
        return 1;
    }
    if (argc <= 3)
        city_beat = beats / 8 * 4;
    if (city_beat > beats) {
        std::fprintf(stderr, "mkmusic: city beat %d after the end (%d beats)\n", city_beat, beats);
        return 1;
    }
    if (!write_wav(argv[1], render(beats, city_beat))) {
        std::fprintf(stderr, "mkmusic: cannot write %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    return 0;
}
