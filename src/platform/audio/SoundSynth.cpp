/*
 * Turns a JSON sound recipe into a finished 16-bit AudioClip. Synthesize parses the text and hands
 * it to Build, which reads layers, instruments and tracks into plain structs and flattens them
 * into a list of Voice entries, one per sounding of a layer. RenderVoice then adds the voices one
 * after another into a shared float buffer, which passes through EffectChain and Normalize before
 * it is stored in the clip. Voices hold raw pointers to layers, so the parsed layers must stay put
 * until rendering ends. Randomness comes from seeds in the recipe, so the same recipe gives the
 * same sound.
 */
#include "platform/audio/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/DataReader.h"

namespace {

// For faults of the recipe as a whole that no single key can be blamed for, such as too many
// voices. Synthesize puts the recipe's label in front of the message.
class SynthError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

constexpr double kTwoPi = 6.283185307179586;
// exp(-6.9) is -60 dB: decays and releases named in seconds reach silence in that time.
constexpr double kSilenceLog = 6.9;
// Bounds both the clip's length and each time a layer gives in seconds.
constexpr double kMaxSeconds = 60.0;
// Caps the voice list and also the repeat counts a recipe may ask for, so a few short keys can't
// multiply into endless work.
constexpr size_t kMaxVoices = 20000;
// Vibrato and tremolo are slow wobbles; far above this they would step past the sine table.
constexpr double kMaxModulationRate = 1000.0;
// A note's gate as a share of its length: legato goes a little past 1, nothing sensible past this.
constexpr double kMaxGate = 16.0;
// Every number a recipe gives has a range, so that no sum, product or conversion to a sample
// count downstream can overflow or turn a frequency negative.
constexpr double kMaxFreq = 24000.0;
constexpr double kMaxRatio = 64.0;
constexpr double kMaxGain = 16.0;
constexpr double kMaxDrive = 100.0;
constexpr double kMaxCents = 4800.0;
// Past an octave either way 1 + depth * sin would reach zero (about 17 semitones) and run the phase backwards.
constexpr double kMaxVibratoSemitones = 12.0;
constexpr double kMaxEchoSeconds = 10.0;

enum class Wave { Sine, Square, Saw, Triangle, Noise };
enum class FilterType { None, Lowpass, Highpass, Bandpass };

struct FilterSpec {
    // None passes the signal through. It stays only when a layer has no "filter" key, since
    // ParseFilter picks lowpass when the type is left out.
    FilterType type = FilterType::None;
    // In cutoffEnd and sweep -1 means not given: the cutoff then stays still, or its sweep takes
    // as long as the gate. A cutoffRatio above 0 replaces cutoff and follows the note's pitch.
    double cutoff = 1000, cutoffEnd = -1, cutoffRatio = 0, sweep = -1, q = 0.707;
};

// One oscillator with its own envelope, filter and repeats. It is read once and shared by the
// voices made from it, so nothing here may change while rendering.
struct Layer {
    Wave wave = Wave::Sine;
    // Negative means not given. A freq of 0 or more fixes the pitch in Hz whatever the note;
    // otherwise the pitch is the note's frequency times ratio. The end values follow the same
    // order, and with neither of them the pitch doesn't sweep.
    double freq = -1, ratio = 1, freqEnd = -1, ratioEnd = -1, sweep = -1;
    bool expSweep = true;
    double detune = 0, duty = 0.5, start = 0, duration = -1, gain = 1;
    // Sustain is a level from 0 to 1, the others are seconds. With the defaults a note rises in 2
    // ms, holds full level while the gate is open and fades in 10 ms.
    double attack = 0.002, hold = 0, decay = 0, sustain = 1, release = 0.01;
    double vibratoRate = 0, vibratoDepth = 0, tremoloRate = 0, tremoloDepth = 0;
    FilterSpec filter;
    int repeatCount = 1;
    // Pitch jitter is a share of the pitch, time jitter a share of the interval, and gainDecay the
    // factor from one copy to the next.
    double repeatInterval = 0, pitchJitter = 0, timeJitter = 0, gainDecay = 1;
    double drive = 0;
    bool hasStart = false, hasDuration = false;
    // A bed in a loop: no start, length, decay or repeat of its own.
    bool bed = false;
};

struct Instrument {
    // Voices point into this vector, so it must not grow or move once the first voice has been
    // made.
    std::vector<Layer> layers;
    double gate = 1, gain = 1;
};

// One sounding of one layer, with times already in seconds. It doesn't own the layer; Build keeps
// the layers alive until the last voice is rendered.
struct Voice {
    const Layer* layer;
    double start;     // seconds into the clip
    double gate;      // seconds the gate stays open
    double noteFreq;  // Hz; 0 for an unpitched hit
    double gain;
    double pitchScale;
    uint32_t seed;
    bool continuous;  // a loop bed: spans the whole loop, no envelope
};

struct EchoSpec {
    // The echo is off while time or mix is 0.
    double time = 0, feedback = 0.3, mix = 0, damp = 0.3;
};
struct ReverbSpec {
    double mix = 0, size = 0.5, damp = 0.4;
};
struct Effects {
    // Zero switches a stage off, so a recipe without "effects" goes through the chain with only
    // its DC blocker at work.
    double highpass = 0, lowpass = 0, drive = 0;
    EchoSpec echo;
    ReverbSpec reverb;
};

// Xorshift generator. The multiply and add spread neighbouring seeds apart, which matters because
// Build numbers its voices one after another.
struct Rng {
    uint32_t s;
    explicit Rng(uint32_t seed) : s(seed * 2654435761u + 0x9E3779B9u) {
        // Xorshift can't leave zero: each shift and xor would give zero again.
        if (!s) s = 1;
    }
    uint32_t Next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    /// -1..1
    float Bipolar() { return static_cast<float>(static_cast<int32_t>(Next())) * (1.0f / 2147483648.0f); }
};

struct SineTable {
    // One entry more than the 4096 steps, so that At can read v[i + 1] for the last step without
    // wrapping the index.
    float v[4097];
    SineTable() {
        for (int i = 0; i <= 4096; ++i) v[i] = static_cast<float>(std::sin(kTwoPi * i / 4096.0));
    }
    /// phase in [0, 1)
    float At(double phase) const {
        // Interpolates linearly between entries. A phase of 1 or more, or below 0, would read
        // outside the table, so callers wrap their phases first.
        double x = phase * 4096.0;
        int i = static_cast<int>(x);
        float f = static_cast<float>(x - i);
        return v[i] + (v[i + 1] - v[i]) * f;
    }
};
const SineTable& Sine() {
    static const SineTable table;
    return table;
}

// Band-limited step correction for saw and square edges (keeps high notes free of aliasing).
inline double PolyBlep(double t, double dt) {
    // t is the phase since the edge and dt the phase step per sample. The correction runs from -1
    // just after the edge to 0 one sample later, and from 0 up to +1 in the sample before it. For
    // a saw both sides of the jump then meet at 0: -1 - (-1) after it, 1 - 1 before it.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Topology-preserving state-variable filter: stable under fast cutoff sweeps.
struct Svf {
    // ic1 and ic2 are the filter's memory. Set leaves them alone, so the cutoff can move in the
    // middle of a sound without a click from a reset.
    double ic1 = 0, ic2 = 0, a1 = 0, a2 = 0, a3 = 0, k = 1.41;
    void Set(double cutoff, double q, int sr) {
        // The tangent below goes to infinity at half the sample rate, so the cutoff stops at 0.45
        // of it: 19845 Hz at 44100.
        cutoff = std::clamp(cutoff, 10.0, 0.45 * sr);
        double g = std::tan(3.141592653589793 * cutoff / sr);
        k = 1.0 / std::max(q, 0.05);
        a1 = 1.0 / (1.0 + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    double Process(double x, FilterType type) {
        // One update of the two integrators yields low, band and high outputs together; the type
        // only picks which one is returned.
        double v3 = x - ic2;
        double v1 = a1 * ic1 + a2 * v3;
        double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        switch (type) {
            case FilterType::Lowpass:
                return v2;
            case FilterType::Highpass:
                return x - k * v1 - v2;
            case FilterType::Bandpass:
                return v1;
            case FilterType::None:
                break;
        }
        return x;
    }
};

// Parsing.

// A number that must lie in [lo, hi]: the recipe is refused, naming the key, rather than read out of range.
double NumIn(const DataNode& j, const char* key, double fallback, double lo, double hi) {
    // The fallback isn't checked against the range. That lets callers pass -1 as a mark for "not
    // given" while a recipe that writes -1 itself is refused.
    return j.Has(key) ? j[key].NumberIn(lo, hi) : fallback;
}

FilterSpec ParseFilter(const DataNode& j) {
    j.Keys({"type", "cutoff", "cutoffEnd", "cutoffRatio", "sweep", "q"});
    FilterSpec f;
    if (j.Has("type"))
        f.type = j["type"].Choice<FilterType>(
            {{"lowpass", FilterType::Lowpass}, {"highpass", FilterType::Highpass}, {"bandpass", FilterType::Bandpass}});
    else
        f.type = FilterType::Lowpass;
    f.cutoff = NumIn(j, "cutoff", 1000, 1, kMaxFreq);
    f.cutoffEnd = NumIn(j, "cutoffEnd", -1, 1, kMaxFreq);
    f.cutoffRatio = NumIn(j, "cutoffRatio", 0, 0, kMaxRatio);
    f.sweep = NumIn(j, "sweep", -1, 0, kMaxSeconds);
    f.q = NumIn(j, "q", 0.707, 0.05, 50);
    return f;
}

Layer ParseLayer(const DataNode& j) {
    j.Keys({"wave",    "freq",    "ratio",    "freqEnd", "ratioEnd", "sweep", "curve", "detune",
            "duty",    "start",   "duration", "gain",    "attack",   "hold",  "decay", "sustain",
            "release", "vibrato", "tremolo",  "filter",  "repeat",   "drive"});
    Layer l;
    if (j.Has("wave"))
        l.wave = j["wave"].Choice<Wave>({{"sine", Wave::Sine},
                                         {"square", Wave::Square},
                                         {"saw", Wave::Saw},
                                         {"triangle", Wave::Triangle},
                                         {"noise", Wave::Noise}});
    l.freq = NumIn(j, "freq", -1, 0, kMaxFreq);
    l.ratio = NumIn(j, "ratio", 1, 0, kMaxRatio);
    l.freqEnd = NumIn(j, "freqEnd", -1, 0, kMaxFreq);
    l.ratioEnd = NumIn(j, "ratioEnd", -1, 0, kMaxRatio);
    l.sweep = NumIn(j, "sweep", -1, 0, kMaxSeconds);
    // Without "curve" the sweep is exponential, which the ear hears as an even glide.
    l.expSweep = !j.Has("curve") || j["curve"].Choice<bool>({{"exp", true}, {"linear", false}});
    l.detune = NumIn(j, "detune", 0, -kMaxCents, kMaxCents);
    // A duty of exactly 0 or 1 would leave the square wave without a second edge, a constant level
    // instead of a tone.
    l.duty = std::clamp(NumIn(j, "duty", 0.5, 0, 1), 0.01, 0.99);
    l.hasStart = j.Has("start");
    l.start = NumIn(j, "start", 0, 0, kMaxSeconds);
    l.hasDuration = j.Has("duration");
    l.duration = NumIn(j, "duration", -1, 0, kMaxSeconds);
    l.gain = NumIn(j, "gain", 1, 0, kMaxGain);
    l.attack = NumIn(j, "attack", 0.002, 0, kMaxSeconds);
    l.hold = NumIn(j, "hold", 0, 0, kMaxSeconds);
    l.decay = NumIn(j, "decay", 0, 0, kMaxSeconds);
    l.sustain = NumIn(j, "sustain", 1, 0, 1);
    l.release = NumIn(j, "release", 0.01, 0, kMaxSeconds);
    l.drive = NumIn(j, "drive", 0, 0, kMaxDrive);
    if (j.Has("vibrato")) {
        DataNode v = j["vibrato"];
        v.Keys({"rate", "depth"});
        l.vibratoRate = NumIn(v, "rate", 5, 0, kMaxModulationRate);
        l.vibratoDepth = NumIn(v, "depth", 0.2, 0, kMaxVibratoSemitones);
    }
    if (j.Has("tremolo")) {
        DataNode t = j["tremolo"];
        t.Keys({"rate", "depth"});
        l.tremoloRate = NumIn(t, "rate", 8, 0, kMaxModulationRate);
        l.tremoloDepth = NumIn(t, "depth", 0.5, 0, 1);
    }
    if (j.Has("filter")) l.filter = ParseFilter(j["filter"]);
    // Asks whether the keys are present, not what they hold: "start": 0 already makes the layer an
    // event rather than a bed. Build uses the flag only in looping recipes.
    l.bed = !l.hasStart && !l.hasDuration && !j.Has("decay") && !j.Has("repeat");
    if (j.Has("repeat")) {
        DataNode r = j["repeat"];
        r.Keys({"count", "interval", "pitchJitter", "timeJitter", "gainDecay"});
        // The copies include the first one, so a count of 1 means no repetition.
        l.repeatCount = static_cast<int>(NumIn(r, "count", 1, 1, kMaxVoices));
        l.repeatInterval = NumIn(r, "interval", 0.1, 0, kMaxSeconds);
        // Beyond 1 a copy's pitch factor could be negative.
        l.pitchJitter = NumIn(r, "pitchJitter", 0, 0, 0.99);
        l.timeJitter = NumIn(r, "timeJitter", 0, 0, 10);
        l.gainDecay = NumIn(r, "gainDecay", 1, 0, 2);
    }
    return l;
}

std::vector<Layer> ParseLayers(const DataNode& j) {
    std::vector<Layer> out;
    for (size_t i = 0; i < j.Size(); ++i) out.push_back(ParseLayer(j[i]));
    return out;
}

Instrument ParseInstrument(const DataNode& j) {
    j.Keys({"layers", "gate", "gain", "description"});
    Instrument inst;
    inst.layers = ParseLayers(j["layers"]);
    inst.gate = NumIn(j, "gate", 1, 0, kMaxGate);
    inst.gain = NumIn(j, "gain", 1, 0, kMaxGain);
    return inst;
}

struct NoteEvent {
    double beat, beats;
    std::vector<double> freqs;  // empty: a hit at the instrument's own pitch
    double gain = 1;
};

double ParseBeats(const std::string& s, const DataNode& where) {
    try {
        // Takes a plain number or a fraction: "3" gives 3 beats, "1/2" gives 0.5. A zero divisor
        // gives infinity or not-a-number, and both fail the range test below.
        size_t slash = s.find('/');
        double beats =
            slash == std::string::npos ? std::stod(s) : std::stod(s.substr(0, slash)) / std::stod(s.substr(slash + 1));
        // Not a number, infinite or absurdly long lengths would reach the sample counts.
        if (beats > 0 && beats <= 1024) return beats;
    } catch (const std::exception&) {
    }
    where.Fail("bad length \"" + s + "\"");
}

double NoteFreq(const std::string& name, const DataNode& where) {
    // Semitones above C in the same octave. The letters start at A but octaves start at C, so A
    // and B stand high in the list.
    static const int semis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    // The code from here on relies on Fail not returning, since the letter indexes the table next.
    if (name.empty() || name[0] < 'A' || name[0] > 'G') where.Fail("bad note \"" + name + "\"");
    int semitone = semis[name[0] - 'A'];
    size_t i = 1;
    while (i < name.size() && (name[i] == '#' || name[i] == 'b')) semitone += name[i++] == '#' ? 1 : -1;
    if (i >= name.size()) where.Fail("note \"" + name + "\" has no octave");
    int octave = 0;
    size_t used = 0;
    try {
        octave = std::stoi(name.substr(i), &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != name.size() - i || octave < -1 || octave > 10) where.Fail("bad note \"" + name + "\"");
    // A4 gives 12 * 5 + 9 = 69 and so 440 Hz; C4 gives 60, about 261.6 Hz. Accidentals may cross
    // the octave: B#3 is also 60.
    int midi = 12 * (octave + 1) + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// "C4+E4+G4:2 r:1/2 x! |" : pitches (or r rest, x hit) joined by +, then :beats; ! accents, ? ghosts.
std::vector<NoteEvent> ParseNotes(const std::string& text, double step, double transpose, const DataNode& where,
                                  double& totalBeats) {
    // With a step of 1, the line "C4+E4+G4:2 r:1/2 x!" puts a chord at beat 0 and a hit at beat
    // 2.5, and totalBeats comes out as 3.5. Rests make no event but do move the time on.
    std::vector<NoteEvent> out;
    double beat = 0;
    size_t pos = 0;
    double shift = std::pow(2.0, transpose / 12.0);
    while (pos < text.size()) {
        while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
        size_t end = pos;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
        std::string token = text.substr(pos, end - pos);
        pos = end;
        // Bar lines are there for the reader only; they take no time and aren't checked against
        // the bar's length.
        if (token.empty() || token == "|") continue;
        double gain = 1;
        auto marks = [&](std::string& t) {
            while (!t.empty() && (t.back() == '!' || t.back() == '?')) {
                gain *= t.back() == '!' ? 1.4 : 0.4;
                t.pop_back();
            }
        };
        // Marks are looked for before and again after the length is split off, so "C4!:2" and
        // "C4:2!" mean the same. Several marks multiply: two accents give 1.4 * 1.4 = 1.96.
        marks(token);
        double beats = step;
        size_t colon = token.find(':');
        if (colon != std::string::npos) {
            beats = ParseBeats(token.substr(colon + 1), where);
            token = token.substr(0, colon);
            marks(token);
        }
        if (beats <= 0) where.Fail("a note of no length");
        if (token != "r" && token != "-") {
            NoteEvent e{beat, beats, {}, gain};
            if (token != "x") {
                size_t start = 0;
                // The <= makes a trailing plus count as an empty last name, so "C4+" is refused by
                // NoteFreq instead of quietly losing a note.
                while (start <= token.size()) {
                    size_t plus = token.find('+', start);
                    if (plus == std::string::npos) plus = token.size();
                    e.freqs.push_back(NoteFreq(token.substr(start, plus - start), where) * shift);
                    start = plus + 1;
                }
            }
            out.push_back(std::move(e));
        }
        beat += beats;
    }
    // The pattern's full length, trailing rests included. Build spaces the repeats of a track by
    // it.
    totalBeats = beat;
    return out;
}

// Rendering.

void RenderVoice(const Voice& v, std::vector<float>& out, int sr, double loopSeconds) {
    const Layer& L = *v.layer;
    Rng rng(v.seed);
    double gate = v.gate;
    double release = v.continuous ? 0.0 : L.release;
    // Mixes by adding, so the order of voices doesn't matter beyond float rounding. The buffer
    // grows to hold the release tail, and dst is taken only after that, because growing may move
    // the samples.
    size_t first = static_cast<size_t>(std::max(0.0, std::round(v.start * sr)));
    size_t count = static_cast<size_t>(std::ceil((gate + release) * sr));
    if (count == 0) return;
    if (out.size() < first + count) out.resize(first + count, 0.0f);
    float* dst = out.data() + first;

    // Detune is in cents: 1200 doubles the frequency. pitchScale is the random factor of a
    // jittered copy.
    double tune = std::pow(2.0, L.detune / 1200.0) * v.pitchScale;
    double f0 = (L.freq >= 0 ? L.freq : v.noteFreq * L.ratio) * tune;
    double f1 = L.freqEnd >= 0 ? L.freqEnd * tune : (L.ratioEnd >= 0 ? v.noteFreq * L.ratioEnd * tune : f0);
    double vibRate = L.vibratoRate, tremRate = L.tremoloRate;
    if (v.continuous && loopSeconds > 0) {
        // Whole cycles per loop: the wave meets itself at the loop point.
        auto whole = [&](double f) { return f > 0 ? std::max(1.0, std::round(f * loopSeconds)) / loopSeconds : f; };
        // Only a steady pitch is rounded. In a loop of 2 s, 110.3 Hz would make 220.6 cycles, so
        // it becomes 221 cycles, or 110.5 Hz.
        if (f0 == f1) f0 = f1 = whole(f0);
        vibRate = whole(vibRate);
        tremRate = whole(tremRate);
    }
    // An unpitched hit has a note frequency of 0, so a tonal layer without its own "freq" is
    // silent there. Noise goes on, since it needs no pitch.
    if (L.wave != Wave::Noise && f0 <= 0 && f1 <= 0) return;
    double sweepSamples = (L.sweep > 0 ? L.sweep : gate) * sr;
    double freq = f0;
    double freqStep = 0, freqMul = 1;
    if (f1 != f0 && sweepSamples > 0) {
        // A constant factor per sample can neither leave nor reach zero, so a sweep with an end at
        // 0 Hz goes linearly even when the curve is exponential. From 880 to 220 Hz over 4410
        // samples the factor is 0.25^(1/4410), about 0.99969.
        if (L.expSweep && f0 > 0 && f1 > 0)
            freqMul = std::pow(f1 / f0, 1.0 / sweepSamples);
        else
            freqStep = (f1 - f0) / sweepSamples;
    }

    Svf svf;
    const FilterSpec& F = L.filter;
    bool filtered = F.type != FilterType::None;
    // Jittered copies move their filter with their pitch, so noise bursts vary too.
    double base = F.cutoffRatio > 0 ? std::max(v.noteFreq, 20.0) * v.pitchScale : v.pitchScale;
    double c0 = (F.cutoffRatio > 0 ? F.cutoffRatio : F.cutoff) * base;
    double c1 = F.cutoffEnd > 0 ? F.cutoffEnd * base : c0;
    double cSweep = (F.sweep > 0 ? F.sweep : gate) * sr;
    double cutoff = c0;
    // The factor covers 16 samples because the loop below moves the cutoff only on every 16th,
    // which saves a tangent per sample.
    double cutMul = (c1 != c0 && cSweep > 0) ? std::pow(c1 / c0, 16.0 / cSweep) : 1.0;
    if (filtered) svf.Set(cutoff, F.q, sr);

    // Envelope: linear attack, hold, exponential decay to sustain, exponential release.
    size_t attackN = static_cast<size_t>(L.attack * sr);
    size_t holdEnd = attackN + static_cast<size_t>(L.hold * sr);
    size_t gateN = static_cast<size_t>(gate * sr);
    // After L.decay seconds the product of these factors is exp(-6.9), about 0.001. With no decay
    // the factor is 0, so the level drops to sustain on the first sample after the hold.
    double decayMul = L.decay > 0 ? std::exp(-kSilenceLog / (L.decay * sr)) : 0.0;
    double releaseMul = release > 0 ? std::exp(-kSilenceLog / (release * sr)) : 0.0;
    double decayLevel = 1.0, releaseLevel = 1.0, level = 0.0, releaseFrom = 0.0;
    // Must match the extra length Build adds to a bed's gate, the smaller of 0.2 s and an eighth
    // of the loop; otherwise the fade-out would be cut short or run into silence.
    size_t fadeN = v.continuous ? static_cast<size_t>(std::min(0.2, loopSeconds / 8) * sr) : 0;
    size_t loopN = static_cast<size_t>(std::llround(loopSeconds * sr));

    const SineTable& sine = Sine();
    // holdPhase starts full so that pitched noise draws its first value on the first sample
    // instead of opening with a stretch of silence.
    double phase = 0, vibPhase = 0, tremPhase = 0, holdPhase = 1.0;
    float held = 0;
    // The factor brings an input of 1 back to 1 after tanh, so more drive changes the shape
    // without lowering the peak.
    double drive = L.drive > 0 ? L.drive : 0, driveNorm = drive > 0 ? 1.0 / std::tanh(drive) : 1.0;
    double vibDepth = L.vibratoDepth * 0.057762265;  // semitones to a frequency factor (ln 2 / 12)
    double gain = L.gain * v.gain;
    const double invSr = 1.0 / sr;
    const double vibStep = vibRate * invSr, tremStep = tremRate * invSr;
    const double invAttack = attackN ? 1.0 / attackN : 0.0, invFade = fadeN ? 1.0 / fadeN : 0.0;

    for (size_t i = 0; i < count; ++i) {
        if (v.continuous) {
            // The part past the loop point fades out while the start fades in, and Build adds the
            // one onto the other. In a 4 s loop the fade lasts 0.2 s; 0.05 s into it the gains are
            // 0.25 and 0.75, which sum to 1.
            if (i < fadeN)
                level = static_cast<double>(i) * invFade;
            else if (i >= loopN && fadeN > 0)
                level = std::max(0.0, 1.0 - static_cast<double>(i - loopN) * invFade);
            else
                level = 1.0;
        } else if (i < gateN) {
            if (i < attackN) {
                level = static_cast<double>(i) * invAttack;
            } else if (i < holdEnd) {
                level = 1.0;
            } else {
                decayLevel *= decayMul;
                level = L.sustain + (1.0 - L.sustain) * decayLevel;
            }
            // Remembers the last level while the gate is open, so a note let go in the middle of
            // its attack or decay fades from where it was, without a jump.
            releaseFrom = level;
        } else {
            releaseLevel *= releaseMul;
            level = releaseFrom * releaseLevel;
        }

        double f = freq;
        if (vibDepth != 0) {
            f *= 1.0 + vibDepth * sine.At(vibPhase);
            vibPhase += vibStep;
            if (vibPhase >= 1.0) vibPhase -= 1.0;
        }
        // A frequency never runs the phase backwards out of the sine table.
        double dt = std::max(0.0, f) * invSr;
        double s = 0;
        switch (L.wave) {
            case Wave::Sine:
                s = sine.At(phase);
                break;
            case Wave::Saw:
                s = 2.0 * phase - 1.0 - PolyBlep(phase, dt);
                break;
            case Wave::Square: {
                // Shifts the phase so that the falling edge at duty lands on 0, where PolyBlep
                // expects an edge. The correction is subtracted because this edge goes down.
                double p2 = phase + 1.0 - L.duty;
                if (p2 >= 1.0) p2 -= 1.0;
                s = (phase < L.duty ? 1.0 : -1.0) + PolyBlep(phase, dt) - PolyBlep(p2, dt);
                break;
            }
            case Wave::Triangle:
                s = 1.0 - 4.0 * std::fabs(phase - 0.5);
                break;
            case Wave::Noise:
                // Pitched noise holds each random value for one period, so a lower frequency
                // sounds rougher and darker. At 0 Hz there is a new value for each sample, plain
                // white noise.
                if (f > 0) {
                    holdPhase += dt;
                    if (holdPhase >= 1.0) {
                        holdPhase -= std::floor(holdPhase);
                        held = rng.Bipolar();
                    }
                    s = held;
                } else {
                    s = rng.Bipolar();
                }
                break;
        }
        phase += dt;
        // A step is normally below 1, so one subtraction is enough. The floor covers very high
        // ratios, where a sample may span several cycles and the sine table would otherwise be
        // overrun.
        if (phase >= 1.0) phase -= phase < 2.0 ? 1.0 : std::floor(phase);
        if (freqMul != 1.0 && i < sweepSamples)
            freq *= freqMul;
        else if (freqStep != 0.0 && i < sweepSamples)
            freq += freqStep;

        if (filtered) {
            if (cutMul != 1.0 && (i & 15) == 15 && i < cSweep) {
                cutoff *= cutMul;
                svf.Set(cutoff, F.q, sr);
            }
            s = svf.Process(s, F.type);
        }
        // Comes after the filter but before the envelope, so the amount of distortion stays the
        // same while a note fades.
        if (drive > 0) s = std::tanh(s * drive) * driveNorm;
        double amp = gain * level;
        if (L.tremoloDepth > 0) {
            // Reading a quarter cycle ahead turns the sine into a cosine, so a note starts at full
            // gain. With a depth of 0.5 the gain then swings between 1 and 0.5.
            amp *= 1.0 - L.tremoloDepth * (0.5 - 0.5 * sine.At(tremPhase < 0.75 ? tremPhase + 0.25 : tremPhase - 0.75));
            tremPhase += tremStep;
            if (tremPhase >= 1.0) tremPhase -= 1.0;
        }
        dst[i] += static_cast<float>(s * amp);
    }
}

// Master effects keep their state across calls, so a loop can be run twice and come out seamless.
class EffectChain {
public:
    EffectChain(const Effects& fx, int sr) : fx_(fx) {
        // Coefficient of a one-pole DC blocker at about 20 Hz, around 0.997 at 44100. It removes
        // the constant offset that uneven duty cycles and drive leave behind.
        dcCoef_ = 1.0 - kTwoPi * 20.0 / sr;
        if (fx.highpass > 0) hp_.Set(fx.highpass, 0.707, sr);
        if (fx.lowpass > 0) lp_.Set(fx.lowpass, 0.707, sr);
        if (fx.echo.mix > 0 && fx.echo.time > 0) echo_.assign(static_cast<size_t>(fx.echo.time * sr) + 1, 0.0f);
        if (fx.reverb.mix > 0) {
            static const int combs[] = {1116, 1188, 1277, 1356};
            static const int allpasses[] = {556, 441};
            // Room size stretches the delays from 0.6 to 1.4 times. At size 0.5 and 44100 Hz the
            // scale is 1, so the first comb holds 1117 samples, about 25 ms.
            double scale = sr / 44100.0 * (0.6 + 0.8 * fx.reverb.size);
            for (int c : combs) comb_.push_back({std::vector<float>(static_cast<size_t>(c * scale) + 1, 0.0f), 0, 0});
            for (int a : allpasses)
                allpass_.push_back({std::vector<float>(static_cast<size_t>(a * scale) + 1, 0.0f), 0, 0});
        }
    }

    void Process(std::vector<float>& buf) {
        // Runs from 0.7 to 0.98 with the size. It must stay below 1, or the combs would never die
        // away.
        double combFeedback = 0.7 + 0.28 * std::clamp(fx_.reverb.size, 0.0, 1.0);
        for (float& x : buf) {
            double s = x;
            double dc = s - dcIn_ + dcCoef_ * dcOut_;
            dcIn_ = s;
            dcOut_ = dc;
            s = dc;
            if (fx_.highpass > 0) s = hp_.Process(s, FilterType::Highpass);
            if (fx_.lowpass > 0) s = lp_.Process(s, FilterType::Lowpass);
            if (fx_.drive > 0) s = std::tanh(s * fx_.drive) / std::tanh(fx_.drive);
            if (!echo_.empty()) {
                double delayed = echo_[echoPos_];
                // A one-pole lowpass inside the feedback path, so each repeat is duller than the
                // one before. The old sample is read before its slot is overwritten, which makes
                // the line's length the delay.
                echoDamp_ += (1.0 - fx_.echo.damp) * (delayed - echoDamp_);
                echo_[echoPos_] = static_cast<float>(s + echoDamp_ * fx_.echo.feedback);
                if (++echoPos_ == echo_.size()) echoPos_ = 0;
                s += echoDamp_ * fx_.echo.mix;
            }
            if (!comb_.empty()) {
                double wet = 0;
                // The combs run in parallel on the same input and are summed; the allpasses then
                // run in series to blur the separate echoes.
                for (auto& c : comb_) {
                    double y = c.line[c.pos];
                    c.store = y * (1.0 - fx_.reverb.damp) + c.store * fx_.reverb.damp;
                    c.line[c.pos] = static_cast<float>(s * 0.25 + c.store * combFeedback);
                    if (++c.pos == c.line.size()) c.pos = 0;
                    wet += y;
                }
                for (auto& a : allpass_) {
                    double y = a.line[a.pos];
                    a.line[a.pos] = static_cast<float>(wet + y * 0.5);
                    if (++a.pos == a.line.size()) a.pos = 0;
                    wet = y - wet;
                }
                s += wet * fx_.reverb.mix;
            }
            x = static_cast<float>(s);
        }
    }

    /// Seconds the chain keeps sounding after its input stops.
    static double Tail(const Effects& fx) {
        double tail = 0;
        if (fx.echo.mix > 0 && fx.echo.time > 0) {
            // Keeps the logarithm finite and away from 0. With a feedback of 0.5 it takes about 10
            // repeats to fall to a thousandth, so a 0.25 s echo gets a tail of about 2.7 s.
            double fb = std::clamp(fx.echo.feedback, 0.01, 0.95);
            tail = std::max(tail, fx.echo.time * (std::log(0.001) / std::log(fb) + 1));
        }
        if (fx.reverb.mix > 0) tail = std::max(tail, 0.5 + 2.5 * fx.reverb.size);
        return std::min(tail, 8.0);
    }

private:
    struct Line {
        std::vector<float> line;
        size_t pos;
        double store;
    };
    Effects fx_;
    double dcCoef_, dcIn_ = 0, dcOut_ = 0;
    Svf hp_, lp_;
    std::vector<float> echo_;
    size_t echoPos_ = 0;
    double echoDamp_ = 0;
    std::vector<Line> comb_, allpass_;
};

Effects ParseEffects(const DataNode& j, double secondsPerBeat) {
    j.Keys({"highpass", "lowpass", "drive", "echo", "reverb"});
    Effects fx;
    fx.highpass = NumIn(j, "highpass", 0, 0, kMaxFreq);
    fx.lowpass = NumIn(j, "lowpass", 0, 0, kMaxFreq);
    fx.drive = NumIn(j, "drive", 0, 0, kMaxDrive);
    if (j.Has("echo")) {
        DataNode e = j["echo"];
        e.Keys({"time", "beats", "feedback", "mix", "damp"});
        fx.echo.time =
            e.Has("beats") ? e["beats"].NumberIn(0, 64) * secondsPerBeat : NumIn(e, "time", 0.25, 0, kMaxEchoSeconds);
        // Only the route through beats can get here, as "time" has its own range. At a tempo of
        // 120, 0.75 beats are 0.375 s, but at slow tempos 64 beats would be minutes.
        if (fx.echo.time > kMaxEchoSeconds) e["beats"].Fail("the echo is longer than 10 seconds");
        fx.echo.feedback = std::clamp(NumIn(e, "feedback", 0.3, 0, 1), 0.0, 0.95);
        fx.echo.mix = NumIn(e, "mix", 0.3, 0, 1);
        // At a damp of 1 the filter in the feedback path would never move from 0 and the echo
        // would vanish.
        fx.echo.damp = std::clamp(NumIn(e, "damp", 0.3, 0, 1), 0.0, 0.99);
    }
    if (j.Has("reverb")) {
        DataNode r = j["reverb"];
        r.Keys({"mix", "size", "damp"});
        fx.reverb.mix = NumIn(r, "mix", 0.2, 0, 1);
        fx.reverb.size = NumIn(r, "size", 0.5, 0, 1);
        fx.reverb.damp = std::clamp(NumIn(r, "damp", 0.4, 0, 1), 0.0, 0.99);
    }
    return fx;
}

// Scales the clip so that its loudest 50 ms reaches `dbfs` RMS, then rounds off peaks above the
// ceiling instead of clipping them.
void Normalize(std::vector<float>& buf, int sr, double dbfs, double ceiling) {
    // Windows of 50 ms that start 10 ms apart, so a short loud moment isn't missed between two of
    // them.
    size_t window = std::max<size_t>(1, sr / 20), hop = std::max<size_t>(1, sr / 100);
    double loudest = 0;
    if (buf.size() <= window) {
        double sum = 0;
        for (float x : buf) sum += double(x) * x;
        // Divides by the full window, not by the clip's size, as if silence followed. A click of a
        // few milliseconds is therefore raised more than its own RMS would ask for.
        loudest = std::sqrt(sum / window);
    } else {
        for (size_t start = 0; start + window <= buf.size(); start += hop) {
            double sum = 0;
            for (size_t i = start; i < start + window; ++i) sum += double(buf[i]) * buf[i];
            loudest = std::max(loudest, sum / window);
        }
        loudest = std::sqrt(loudest);
    }
    // A silent clip is left as it is; the scale below would divide by zero or blow up rounding
    // noise.
    if (loudest < 1e-9) return;
    double scale = std::pow(10.0, dbfs / 20.0) / loudest;
    double knee = ceiling * 0.8, room = ceiling - knee;
    for (float& x : buf) {
        double s = x * scale;
        double a = std::fabs(s);
        // Below the knee nothing changes, and the curve leaves it with slope 1, so there is no
        // corner. With a ceiling of 0.944 the knee is 0.755, and a peak of 1.2 comes out at about
        // 0.941.
        if (a > knee) a = knee + room * std::tanh((a - knee) / room);
        x = static_cast<float>(s < 0 ? -a : a);
    }
}

std::shared_ptr<AudioClip> Build(const DataNode& root, const std::string& name) {
    root.Keys({"description", "sampleRate", "length", "loop", "loudness", "peak", "seed", "layers", "instruments",
               "tempo", "bars", "beatsPerBar", "tracks", "effects"});
    int sr = root.Has("sampleRate") ? static_cast<int>(root["sampleRate"].NumberIn(8000, 96000)) : 44100;
    bool loop = root.Bool("loop", false);
    double tempo = NumIn(root, "tempo", 120, 1, 2000);
    double secondsPerBeat = 60.0 / tempo;
    double beatsPerBar = NumIn(root, "beatsPerBar", 4, 1, 64);
    double songBeats = root.Has("bars") ? root["bars"].NumberIn(0, 10000) * beatsPerBar : -1;
    double length = NumIn(root, "length", -1, 0, kMaxSeconds);
    // An explicit length wins over bars. Otherwise 8 bars of 4 beats at a tempo of 120 are 32
    // beats, or 16 s. A length of 0 in a sound that doesn't loop counts as none, and the clip is
    // fitted to what sounds.
    if (length < 0 && songBeats > 0) length = songBeats * secondsPerBeat;
    if (loop && length <= 0) root.Fail("a looping recipe needs \"length\" or \"bars\"");
    if (length > kMaxSeconds) root.Fail("the recipe is longer than 60 seconds");
    uint32_t seed = root.Has("seed") ? root["seed"].Whole<uint32_t>() : 1;

    std::vector<Layer> layers;
    if (root.Has("layers")) layers = ParseLayers(root["layers"]);
    // Filled completely before the tracks are read, because they keep pointers into it.
    std::vector<std::pair<std::string, Instrument>> named;
    if (root.Has("instruments"))
        for (auto& [key, instrument] : root["instruments"].Entries())
            named.emplace_back(key, ParseInstrument(instrument));

    // Instruments used inline by tracks live here so that voices can point at their layers.
    std::vector<std::unique_ptr<Instrument>> inlineInstruments;
    std::vector<Voice> voices;
    uint32_t voiceSeed = seed;
    // One stream shared by the copies, so its draws depend on the order of layers and notes:
    // inserting a jittered layer changes the jitter of those after it.
    Rng jitter(seed ^ 0x5bd1e995u);
    double loopSeconds = loop ? length : 0;

    auto addLayerVoices = [&](const Layer& l, double start, double gate, double noteFreq, double gain) {
        for (int r = 0; r < l.repeatCount; ++r) {
            double t = start + r * l.repeatInterval;
            // Half the interval either way at a jitter of 1: with copies 0.1 s apart, up to 0.05 s
            // early or late. A copy pushed before the clip's start is moved to 0.
            if (l.timeJitter > 0) t += l.timeJitter * l.repeatInterval * 0.5 * jitter.Bipolar();
            double pitch = 1.0 + l.pitchJitter * jitter.Bipolar();
            double g = gain * std::pow(l.gainDecay, r);
            if (voices.size() >= kMaxVoices) throw SynthError("the recipe makes more than 20000 voices");
            voices.push_back({&l, std::max(0.0, t), gate, noteFreq, g, pitch, ++voiceSeed, false});
        }
    };

    for (const Layer& l : layers) {
        if (loop && l.bed) {
            voices.push_back({&l, 0.0, length + std::min(0.2, length / 8), 0.0, 1.0, 1.0, ++voiceSeed, true});
            continue;
        }
        // A layer without a duration keeps its gate open just for attack, hold and decay; the
        // release comes on top in RenderVoice.
        double gate = l.hasDuration ? l.duration : l.attack + l.hold + l.decay;
        addLayerVoices(l, l.start, gate, 0.0, 1.0);
    }

    if (root.Has("tracks")) {
        DataNode tracks = root["tracks"];
        for (size_t t = 0; t < tracks.Size(); ++t) {
            DataNode tj = tracks[t];
            tj.Keys({"instrument", "notes", "gain", "transpose", "start", "step", "repeat", "gate", "description"});
            const Instrument* inst = nullptr;
            DataNode ij = tj["instrument"];
            if (ij.value().IsString()) {
                for (auto& [n, i] : named)
                    if (n == ij.String()) inst = &i;
                if (!inst) ij.Fail("unknown instrument \"" + ij.String() + "\"");
            } else {
                inlineInstruments.push_back(std::make_unique<Instrument>(ParseInstrument(ij)));
                inst = inlineInstruments.back().get();
            }
            double step = NumIn(tj, "step", 1, 1.0 / 1024, 1024);
            double trackGain = NumIn(tj, "gain", 1, 0, kMaxGain) * inst->gain;
            double gateFactor = NumIn(tj, "gate", inst->gate, 0, kMaxGate);
            double offset = NumIn(tj, "start", 0, 0, 10000);
            double patternBeats = 0;
            std::vector<NoteEvent> notes;
            if (tj.Has("notes"))
                notes = ParseNotes(tj["notes"].String(), step, NumIn(tj, "transpose", 0, -48, 48), tj["notes"],
                                   patternBeats);
            // An empty pattern has no length to repeat by, and the division below would fail.
            if (patternBeats <= 0) continue;
            int repeat = static_cast<int>(NumIn(tj, "repeat", -1, -1, kMaxVoices));
            if (repeat < 0)
                repeat = songBeats > 0 ? static_cast<int>(std::ceil((songBeats - offset) / patternBeats - 1e-9)) : 1;
            for (int r = 0; r < repeat; ++r) {
                for (const NoteEvent& e : notes) {
                    double beat = offset + r * patternBeats + e.beat;
                    // Drops notes that start at or after the song's end. One that starts earlier
                    // may ring past it.
                    if (songBeats > 0 && beat >= songBeats - 1e-9) continue;
                    double start = beat * secondsPerBeat;
                    double noteGate = e.beats * secondsPerBeat * gateFactor;
                    // A hit still needs one pass through the layers, with 0 standing for no pitch.
                    std::vector<double> freqs = e.freqs.empty() ? std::vector<double>{0.0} : e.freqs;
                    for (double f : freqs)
                        for (const Layer& l : inst->layers) {
                            // A layer's own duration wins over the note's length, so a drum sounds
                            // the same under short and long notes.
                            double gate = l.hasDuration ? l.duration : noteGate;
                            addLayerVoices(l, start + l.start, gate, f, trackGain * e.gain);
                        }
                }
            }
        }
    }
    if (voices.empty()) throw SynthError("the recipe has no layers and no notes");
    // Beds are added without going through addLayerVoices, so the limit is checked once more here.
    if (voices.size() > kMaxVoices) throw SynthError("the recipe makes more than 20000 voices");

    std::vector<float> buf(length > 0 ? static_cast<size_t>(std::llround(length * sr)) : 0, 0.0f);
    for (const Voice& v : voices) {
        // Checked before rendering, because RenderVoice grows the buffer to whatever end a voice
        // asks for.
        double end = v.start + v.gate + (v.continuous ? 0 : v.layer->release);
        if (end > kMaxSeconds + 10) throw SynthError("a layer lasts past 60 seconds");
        RenderVoice(v, buf, sr, loopSeconds);
    }

    Effects fx;
    if (root.Has("effects")) fx = ParseEffects(root["effects"], secondsPerBeat);
    EffectChain chain(fx, sr);
    if (loop) {
        size_t n = static_cast<size_t>(std::llround(length * sr));
        // Adds what rings past the loop point onto the loop's start, going round more than once if
        // the tail is longer than the loop. The beds' crossfade depends on this too.
        for (size_t i = n; i < buf.size(); ++i) buf[i % n] += buf[i];
        buf.resize(n);
        // A first pass fills the effects' delay lines with the loop's own end.
        std::vector<float> warm = buf;
        // This output is thrown away; only the state left in the chain matters. The copy is made
        // first so that the second pass starts from the dry loop.
        chain.Process(warm);
        chain.Process(buf);
    } else {
        if (length > 0) {
            // A given length is exact: releases and echoes past it are cut. Without one, room is
            // added for the effects to die away, and the silence left over is trimmed further
            // down.
            buf.resize(static_cast<size_t>(std::llround(length * sr)), 0.0f);
        } else {
            buf.resize(buf.size() + static_cast<size_t>(EffectChain::Tail(fx) * sr), 0.0f);
        }
        chain.Process(buf);
    }

    double ceiling = std::pow(10.0, NumIn(root, "peak", -0.5, -60, 0) / 20.0);
    Normalize(buf, sr, NumIn(root, "loudness", -16, -90, 0), ceiling);
    if (!loop) {
        if (length <= 0) {
            // Runs after Normalize, so the silence threshold is measured at the final loudness. At
            // least one sample of a non-empty buffer is kept.
            size_t end = buf.size();
            while (end > 1 && std::fabs(buf[end - 1]) < 1e-4f) --end;
            buf.resize(end);
        }
        // A 3 ms fade, 132 samples at 44100, that brings the very last sample to 0 so the end
        // doesn't click. Loops skip it, as it would leave a dip at the seam.
        size_t fade = std::min(buf.size(), static_cast<size_t>(0.003 * sr));
        for (size_t i = 0; i < fade; ++i) buf[buf.size() - 1 - i] *= static_cast<float>(i) / fade;
    }

    // The float buffer that grew voice by voice goes with this call; the clip keeps 16-bit
    // samples, exactly as long as the sound.
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = sr;
    clip->SetSamples(buf);
    return clip;
}
}

std::shared_ptr<AudioClip> SoundSynth::Synthesize(const std::string& recipeText, const std::string& name,
                                                  std::string& error, const std::string& file) {
    const std::string label = file.empty() ? name + ".json" : file;
    // On failure error holds the reason and the result is null; on success error isn't touched.
    // Exceptions of other kinds, such as running out of memory, pass through to the caller.
    try {
        Value root = Json::Parse(recipeText, label);
        return Build(DataNode(root, label), name);
    } catch (const DataError& e) {
        error = e.what();
    } catch (const SynthError& e) {
        error = label + ": " + e.what();
    }
    return nullptr;
}
