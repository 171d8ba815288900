// Makes the game's sound effects and its music loop from code (assets/sounds/*.wav): 16-bit mono
// PCM at 22050 Hz, short enough to ship uncompressed. Everything is synthesised here — plucked
// strings, bells, filtered noise — with a fixed random seed, so running the tool again gives the
// same bytes.
//
//   make_sounds OUT_DIR                write the WAV files
//   make_sounds OUT_DIR --preview DIR  also write a waveform and a spectrogram of each (PGM)
//
// It prints, for each sound, its length, peak, loudness and spectral centroid (brightness), which
// is how the choices below were checked: `correct` bright, `wrong` low, `itemBook` a low thud.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<float>;

int Samples(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }

// Deterministic noise (xorshift); std::uniform_real_distribution differs between libraries.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state(seed ? seed : 1) {}
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
  }
  float Uniform(float lo, float hi) { return lo + (hi - lo) * (Next() * 0.5f + 0.5f); }

 private:
  std::uint32_t state;
};

// The usual second-order filters (Robert Bristow-Johnson's cookbook forms).
class Biquad {
 public:
  enum class Kind { LowPass, HighPass, BandPass };
  Biquad(Kind kind, double frequency, double q) : kind(kind) { Set(frequency, q); }
  void Set(double frequency, double q) {
    frequency = std::clamp(frequency, 10.0, kRate * 0.45);
    double w = 2 * kPi * frequency / kRate;
    double alpha = std::sin(w) / (2 * q);
    double c = std::cos(w);
    double b0, b1, b2;
    switch (kind) {
      case Kind::LowPass: b0 = (1 - c) / 2; b1 = 1 - c; b2 = (1 - c) / 2; break;
      case Kind::HighPass: b0 = (1 + c) / 2; b1 = -(1 + c); b2 = (1 + c) / 2; break;
      default: b0 = alpha; b1 = 0; b2 = -alpha; break;
    }
    double a0 = 1 + alpha;
    nb0 = b0 / a0, nb1 = b1 / a0, nb2 = b2 / a0, na1 = -2 * c / a0, na2 = (1 - alpha) / a0;
  }
  float Process(float x) {
    double y = nb0 * x + nb1 * x1 + nb2 * x2 - na1 * y1 - na2 * y2;
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    return static_cast<float>(y);
  }

 private:
  Kind kind;
  double nb0 = 0, nb1 = 0, nb2 = 0, na1 = 0, na2 = 0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

double MidiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Attack-then-exponential-decay envelope.
float Env(double t, double attack, double decay) {
  if (t < 0) return 0;
  if (t < attack) return static_cast<float>(t / attack);
  return static_cast<float>(std::exp(-(t - attack) / decay));
}

// Adds `in` into `out` from `atSeconds`. The end of `in` is faded over up to 30 ms, so a part cut
// off while it still rings does not click.
void MixAt(Buffer& out, const Buffer& in, double atSeconds, float gain = 1.0f) {
  size_t start = static_cast<size_t>(Samples(atSeconds));
  if (out.size() < start + in.size()) out.resize(start + in.size(), 0.0f);
  size_t fade = std::min<size_t>(static_cast<size_t>(Samples(0.03)), in.size() / 5);
  for (size_t i = 0; i < in.size(); ++i) {
    size_t left = in.size() - i;
    float tail = left < fade ? static_cast<float>(left) / static_cast<float>(fade) : 1.0f;
    out[start + i] += in[i] * gain * tail;
  }
}

// A bell or chime: a few inharmonic partials, the high ones dying first.
Buffer Bell(double hz, double seconds, double decay, float brightness = 1.0f) {
  struct Partial { double ratio; float amp; double decayScale; };
  const Partial partials[] = {{1.0, 1.0f, 1.0}, {2.0, 0.45f, 0.6}, {3.01, 0.25f * brightness, 0.35},
                              {4.2, 0.12f * brightness, 0.25}, {5.43, 0.06f * brightness, 0.18}};
  Buffer out(Samples(seconds));
  for (size_t i = 0; i < out.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double v = 0;
    for (const Partial& p : partials) v += p.amp * std::sin(2 * kPi * hz * p.ratio * t) * Env(t, 0.002, decay * p.decayScale);
    out[i] = static_cast<float>(v * 0.5);
  }
  return out;
}

// A plucked string (Karplus-Strong): a burst of noise circulating in a damped delay line.
Buffer Pluck(double hz, double seconds, float damping, std::uint32_t seed) {
  Noise noise(seed);
  int period = std::max(2, static_cast<int>(std::lround(kRate / hz)));
  std::vector<float> line(period);
  for (float& v : line) v = noise.Next();
  Biquad soften(Biquad::Kind::LowPass, 3500, 0.7);
  Buffer out(Samples(seconds));
  int pos = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    int next = (pos + 1) % period;
    float v = line[pos];
    line[pos] = damping * 0.5f * (line[pos] + line[next]);
    pos = next;
    out[i] = soften.Process(v) * 0.6f;
  }
  return out;
}

// Marimba-like mallet: a sine with a quickly dying fourth partial for the knock.
Buffer Mallet(double hz, double seconds) {
  Buffer out(Samples(seconds));
  for (size_t i = 0; i < out.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double v = std::sin(2 * kPi * hz * t) * Env(t, 0.003, 0.35) + 0.35 * std::sin(2 * kPi * hz * 3.9 * t) * Env(t, 0.001, 0.03) +
               0.15 * std::sin(2 * kPi * hz * 2.0 * t) * Env(t, 0.002, 0.12);
    out[i] = static_cast<float>(v * 0.5);
  }
  return out;
}

// A tone whose pitch follows a function of time (sweeps, squeaks, thuds).
Buffer Sweep(double seconds, const std::function<double(double)>& hz, const std::function<float(double)>& env,
             const std::vector<float>& harmonics = {1.0f}) {
  Buffer out(Samples(seconds));
  double phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    phase += 2 * kPi * hz(t) / kRate;
    double v = 0;
    for (size_t h = 0; h < harmonics.size(); ++h) v += harmonics[h] * std::sin(phase * static_cast<double>(h + 1));
    out[i] = static_cast<float>(v) * env(t);
  }
  return out;
}

// Noise shaped by an envelope and a band-pass filter whose centre may move with time.
Buffer FilteredNoise(double seconds, std::uint32_t seed, const std::function<double(double)>& centre, double q,
                     const std::function<float(double)>& env) {
  Noise noise(seed);
  Biquad band(Biquad::Kind::BandPass, centre(0), q);
  Buffer out(Samples(seconds));
  for (size_t i = 0; i < out.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    if (i % 32 == 0) band.Set(centre(t), q);
    out[i] = band.Process(noise.Next()) * env(t);
  }
  return out;
}

// Crinkles: many tiny bursts of bright noise at random moments, denser in the middle.
Buffer Crinkle(double seconds, std::uint32_t seed, double grainsPerSecond, double lowHz, double highHz) {
  Noise noise(seed);
  Noise timing(seed * 7 + 3);
  Buffer raw(Samples(seconds));
  double t = 0;
  while (t < seconds) {
    t += -std::log(std::max(1e-6f, timing.Uniform(0, 1))) / grainsPerSecond;
    double shape = std::sin(kPi * std::clamp(t / seconds, 0.0, 1.0));
    float amp = timing.Uniform(0.2f, 1.0f) * static_cast<float>(shape);
    int start = Samples(t);
    int length = Samples(timing.Uniform(0.002f, 0.009f));
    for (int k = 0; k < length && start + k < static_cast<int>(raw.size()); ++k)
      raw[start + k] += amp * noise.Next() * std::exp(-3.0f * k / length);
  }
  Biquad high(Biquad::Kind::HighPass, lowHz, 0.7);
  Biquad low(Biquad::Kind::LowPass, highHz, 0.7);
  for (float& v : raw) v = low.Process(high.Process(v));
  return raw;
}

void Normalize(Buffer& b, float peak) {
  float top = 0;
  for (float v : b) top = std::max(top, std::fabs(v));
  if (top > 0)
    for (float& v : b) v *= peak / top;
}

// Short fades at both ends so no sound starts or stops with a click.
void Edges(Buffer& b, double fadeIn = 0.001, double fadeOut = 0.01) {
  int in = std::min<int>(Samples(fadeIn), static_cast<int>(b.size()));
  int out = std::min<int>(Samples(fadeOut), static_cast<int>(b.size()));
  for (int i = 0; i < in; ++i) b[i] *= static_cast<float>(i) / in;
  for (int i = 0; i < out; ++i) b[b.size() - 1 - i] *= static_cast<float>(i) / out;
}

// ---- The effects ---------------------------------------------------------------------------

Buffer Button() {
  // A soft rounded tock.
  Buffer b = Sweep(0.09, [](double t) { return 1100 - 3500 * t; }, [](double t) { return Env(t, 0.001, 0.018); }, {1.0f, 0.2f});
  MixAt(b, FilteredNoise(0.01, 11, [](double) { return 3000.0; }, 1.0, [](double t) { return Env(t, 0.0005, 0.002); }), 0, 0.3f);
  Normalize(b, 0.5f);
  return b;
}

Buffer Correct() {
  // Two bright bell notes a fifth apart, rising, with a glint on top.
  Buffer b;
  MixAt(b, Bell(MidiToHz(84), 0.8, 0.16, 1.4f), 0.0);   // C7
  MixAt(b, Bell(MidiToHz(91), 0.8, 0.2, 1.4f), 0.09);   // G7
  MixAt(b, Bell(MidiToHz(96), 0.3, 0.08, 0.5f), 0.09, 0.3f);
  b.resize(Samples(0.75), 0.0f);
  Edges(b, 0.001, 0.15);
  Normalize(b, 0.7f);
  return b;
}

Buffer Win() {
  // A rising arpeggio of plucks and mallets, then a held major chord with sparkles.
  Buffer b;
  const int arpeggio[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i) {
    MixAt(b, Mallet(MidiToHz(arpeggio[i]), 0.5), i * 0.11);
    MixAt(b, Pluck(MidiToHz(arpeggio[i]), 0.5, 0.996f, 40 + i), i * 0.11, 0.5f);
  }
  for (int note : {84, 88, 91}) {
    MixAt(b, Bell(MidiToHz(note), 1.0, 0.6), 0.46, 0.6f);
    MixAt(b, Pluck(MidiToHz(note - 12), 1.0, 0.998f, note), 0.46, 0.5f);
  }
  const int sparkle[] = {96, 100, 103, 108};
  for (int i = 0; i < 4; ++i) MixAt(b, Bell(MidiToHz(sparkle[i]), 0.3, 0.1, 0.3f), 0.55 + i * 0.07, 0.25f);
  b.resize(Samples(1.5), 0.0f);
  Edges(b, 0.001, 0.4);
  Normalize(b, 0.75f);
  return b;
}

Buffer Wrong() {
  // A low, soft "uh-oh": two falling hollow notes.
  Buffer b;
  const std::vector<float> hollow = {1.0f, 0.0f, 0.4f, 0.0f, 0.18f, 0.0f, 0.08f};  // odd harmonics
  MixAt(b, Sweep(0.2, [](double t) { return 196 - 40 * t; }, [](double t) { return Env(t, 0.01, 0.1); }, hollow), 0.0);
  MixAt(b, Sweep(0.45, [](double t) { return 147 - 30 * t; }, [](double t) { return Env(t, 0.01, 0.12); }, hollow), 0.16);
  Biquad soften(Biquad::Kind::LowPass, 900, 0.7);
  for (float& v : b) v = soften.Process(v);
  b.resize(Samples(0.5), 0.0f);
  Edges(b, 0.001, 0.08);
  Normalize(b, 0.6f);
  return b;
}

Buffer ItemPaper() {
  // A soft paper rustle.
  Buffer b = Crinkle(0.32, 21, 260, 2200, 7000);
  MixAt(b, FilteredNoise(0.32, 22, [](double) { return 3500.0; }, 0.8, [](double t) { return 0.25f * std::sin(static_cast<float>(kPi * t / 0.32)); }), 0);
  Edges(b, 0.003, 0.03);
  Normalize(b, 0.5f);
  return b;
}

Buffer ItemBook() {
  // A book laid down: a low thud with a dull slap of the cover.
  Buffer b = Sweep(0.25, [](double t) { return 95 * std::exp(-t * 4) + 55; }, [](double t) { return Env(t, 0.002, 0.06); }, {1.0f, 0.3f});
  Buffer slap = FilteredNoise(0.06, 31, [](double) { return 600.0; }, 0.9, [](double t) { return Env(t, 0.0005, 0.012); });
  MixAt(b, slap, 0, 0.8f);
  Biquad soften(Biquad::Kind::LowPass, 1800, 0.7);
  for (float& v : b) v = soften.Process(v);
  Edges(b);
  Normalize(b, 0.8f);
  return b;
}

Buffer ItemClothes() {
  // A soft fabric swish that swells and fades.
  Buffer b = FilteredNoise(0.38, 41, [](double t) { return 900 + 1600 * t; }, 0.6, [](double t) {
    return static_cast<float>(std::pow(std::sin(kPi * std::min(t / 0.38, 1.0)), 1.6));
  });
  Biquad soften(Biquad::Kind::LowPass, 3000, 0.7);
  for (float& v : b) v = soften.Process(v);
  Normalize(b, 0.55f);
  return b;
}

Buffer ItemPen() {
  // A plastic pen: two small clicks, cap and tip.
  Buffer b;
  for (int i = 0; i < 2; ++i) {
    Buffer click = FilteredNoise(0.03, 51 + i, [i](double) { return i == 0 ? 4200.0 : 3300.0; }, 8.0,
                                 [](double t) { return Env(t, 0.0003, 0.004); });
    MixAt(b, click, i * 0.045, i == 0 ? 1.0f : 0.7f);
    MixAt(b, Sweep(0.03, [i](double) { return i == 0 ? 2600.0 : 2100.0; }, [](double t) { return Env(t, 0.0005, 0.006); }), i * 0.045, 0.25f);
  }
  b.resize(Samples(0.12), 0.0f);
  Normalize(b, 0.6f);
  return b;
}

Buffer ItemToy() {
  // A rubber toy squeak: up, wobble, down.
  Buffer b = Sweep(0.3,
                   [](double t) {
                     double contour = t < 0.12 ? 850 + 5000 * t : 1450 - 1800 * (t - 0.12);
                     return contour + 60 * std::sin(2 * kPi * 28 * t);
                   },
                   [](double t) { return static_cast<float>(std::min(1.0, t / 0.015) * std::exp(-std::max(0.0, t - 0.18) / 0.04)); },
                   {1.0f, 0.5f, 0.25f, 0.1f});
  Edges(b);
  Normalize(b, 0.45f);
  return b;
}

Buffer BoxEffect() {
  // A cardboard box: a hollow knock with two box resonances.
  Buffer b;
  Buffer hit = FilteredNoise(0.3, 61, [](double) { return 180.0; }, 4.0, [](double t) { return Env(t, 0.001, 0.07); });
  Buffer wall = FilteredNoise(0.3, 62, [](double) { return 430.0; }, 6.0, [](double t) { return Env(t, 0.001, 0.05); });
  MixAt(b, hit, 0);
  MixAt(b, wall, 0, 0.6f);
  MixAt(b, Sweep(0.2, [](double t) { return 160 - 80 * t; }, [](double t) { return Env(t, 0.002, 0.05); }), 0, 0.08f);
  Edges(b);
  Normalize(b, 0.75f);
  return b;
}

Buffer WindyEffect() {
  // A gust: noise through a band that rises and falls, swelling and fading.
  double length = 1.2;
  Buffer b = FilteredNoise(length, 71, [length](double t) { return 350 + 1400 * std::sin(kPi * t / length); }, 2.5,
                           [length](double t) { return static_cast<float>(std::pow(std::sin(kPi * t / length), 2.0)); });
  Buffer air = FilteredNoise(length, 72, [length](double t) { return 2500 + 1500 * std::sin(kPi * t / length); }, 1.5,
                             [length](double t) { return 0.25f * static_cast<float>(std::sin(kPi * t / length)); });
  MixAt(b, air, 0, 0.6f);
  Biquad soften(Biquad::Kind::LowPass, 2200, 0.7);
  for (float& v : b) v = soften.Process(v);
  Normalize(b, 0.6f);
  return b;
}

Buffer PaperFly() {
  // A sheet fluttering away: bright noise flapping about 16 times a second, fading into the distance.
  double length = 0.7;
  Buffer b = FilteredNoise(length, 81, [](double t) { return 2600 - 900 * t; }, 1.2, [length](double t) {
    float flap = 0.35f + 0.65f * static_cast<float>(std::pow(0.5 + 0.5 * std::sin(2 * kPi * 16 * t), 3.0));
    return flap * static_cast<float>(std::min(1.0, t / 0.05) * (1 - t / length));
  });
  MixAt(b, Crinkle(length, 82, 90, 2500, 6500), 0, 0.5f);
  Edges(b, 0.003, 0.03);
  Normalize(b, 0.55f);
  return b;
}

Buffer ClothEffect() {
  // A cloth shaken out: two quick, fuller flaps.
  Buffer b;
  for (int i = 0; i < 2; ++i) {
    Buffer flap = FilteredNoise(0.22, 91 + i, [i](double t) { return (i == 0 ? 700 : 900) + 2500 * t; }, 0.7, [](double t) {
      return static_cast<float>(std::min(1.0, t / 0.03) * std::exp(-t / 0.07));
    });
    MixAt(b, flap, i * 0.17, i == 0 ? 1.0f : 0.8f);
  }
  Biquad soften(Biquad::Kind::LowPass, 3500, 0.7);
  for (float& v : b) v = soften.Process(v);
  Edges(b);
  Normalize(b, 0.65f);
  return b;
}

Buffer Pop(double fromHz, double toHz) {
  Buffer b = Sweep(0.07, [=](double t) { return fromHz + (toHz - fromHz) * std::min(1.0, t / 0.03); },
                   [](double t) { return Env(t, 0.001, 0.02); }, {1.0f, 0.15f});
  MixAt(b, FilteredNoise(0.01, 101, [](double) { return 2500.0; }, 1.5, [](double t) { return Env(t, 0.0003, 0.002); }), 0, 0.4f);
  return b;
}

Buffer TemEffect() {
  // A sticker pressed on: a bubbly pop and a small glint.
  Buffer b = Pop(380, 1150);
  MixAt(b, Bell(MidiToHz(98), 0.25, 0.08, 0.4f), 0.04, 0.25f);
  b.resize(Samples(0.28), 0.0f);
  Edges(b);
  Normalize(b, 0.65f);
  return b;
}

Buffer TemGroupEffect() {
  // A set of stickers done: three pops rising, then a shimmer.
  Buffer b;
  for (int i = 0; i < 3; ++i) MixAt(b, Pop(380 + 120 * i, 1100 + 250 * i), i * 0.1);
  const int shimmer[] = {91, 96, 100, 103};
  for (int i = 0; i < 4; ++i) MixAt(b, Bell(MidiToHz(shimmer[i]), 0.4, 0.15, 0.5f), 0.3 + i * 0.05, 0.3f);
  b.resize(Samples(0.8), 0.0f);
  Edges(b);
  Normalize(b, 0.7f);
  return b;
}

// ---- The music loop ------------------------------------------------------------------------

// Eight bars in C major at 96 beats a minute (20 s): plucked chords on the off-beats, a bouncing
// bass, a mallet melody, soft kick, clap and shaker. Rendered round: what rings past the end is
// added back at the start, so the loop point has no seam.
Buffer Music() {
  constexpr double bpm = 96;
  constexpr double beat = 60.0 / bpm;
  constexpr int bars = 8;
  const double length = bars * 4 * beat;
  Buffer b(Samples(length + 2.0), 0.0f);

  struct Chord { int root; int third; int fifth; };
  const Chord chords[bars] = {{48, 52, 55}, {43, 47, 50}, {45, 48, 52}, {41, 45, 48},
                              {48, 52, 55}, {43, 47, 50}, {41, 45, 48}, {43, 47, 50}};
  struct Note { double beat; double length; int midi; };
  const std::vector<Note> melody = {
      {0, 0.5, 76}, {0.5, 0.5, 79}, {1, 1, 84}, {2, 0.5, 83}, {2.5, 0.5, 84}, {3, 1, 79},                // C
      {4, 1, 86}, {5, 0.5, 83}, {5.5, 0.5, 79}, {6, 1, 81}, {7, 1, 83},                                  // G
      {8, 1.5, 84}, {9.5, 0.5, 83}, {10, 1, 81}, {11, 1, 76},                                            // Am
      {12, 0.5, 77}, {12.5, 0.5, 81}, {13, 1, 84}, {14, 1, 81}, {15, 1, 79},                             // F
      {16, 0.5, 76}, {16.5, 0.5, 79}, {17, 0.5, 84}, {17.5, 0.5, 88}, {18, 1, 86}, {19, 1, 84},          // C
      {20, 1, 83}, {21, 0.5, 86}, {21.5, 0.5, 83}, {22, 2, 79},                                          // G
      {24, 0.5, 81}, {24.5, 0.5, 84}, {25, 1, 89}, {26, 1, 88}, {27, 1, 86},                             // F
      {28, 1.5, 86}, {29.5, 0.5, 84}, {30, 1, 83}, {31, 1, 79},                                          // G
  };

  std::uint32_t seed = 1000;
  for (int bar = 0; bar < bars; ++bar) {
    const Chord& c = chords[bar];
    double barStart = bar * 4 * beat;
    // Bass: root on the beat, octave on the "and" of two and four.
    const std::pair<double, int> bass[] = {{0, c.root - 12}, {1, c.root - 12}, {1.5, c.root}, {2, c.root - 12},
                                           {3, c.fifth - 12}, {3.5, c.root}};
    for (auto [at, note] : bass) {
      Buffer tone = Sweep(beat * 0.9, [note](double) { return MidiToHz(note); },
                          [](double t) { return Env(t, 0.005, 0.18); }, {1.0f, 0.35f, 0.1f});
      MixAt(b, tone, barStart + at * beat, 0.35f);
    }
    // Chords: strummed plucks on every off-beat.
    for (int k = 0; k < 4; ++k) {
      double at = barStart + (k + 0.5) * beat;
      int i = 0;
      for (int note : {c.root + 12, c.third + 12, c.fifth + 12}) {
        MixAt(b, Pluck(MidiToHz(note), beat * 1.2, 0.994f, seed++), at + i * 0.012, 0.16f);
        ++i;
      }
    }
    // Drums.
    for (int k = 0; k < 4; ++k) {
      double at = barStart + k * beat;
      if (k % 2 == 0) {
        Buffer kick = Sweep(0.18, [](double t) { return 50 + 90 * std::exp(-t * 30); }, [](double t) { return Env(t, 0.001, 0.06); });
        MixAt(b, kick, at, 0.45f);
      } else {
        Buffer clap;
        for (int burst = 0; burst < 3; ++burst)
          MixAt(clap, FilteredNoise(0.12, seed++, [](double) { return 1500.0; }, 1.2,
                                    [](double t) { return Env(t, 0.0005, 0.025); }),
                burst * 0.009, burst == 2 ? 1.0f : 0.6f);
        MixAt(b, clap, at, 0.12f);
      }
      for (int half = 0; half < 2; ++half) {
        Buffer shaker = FilteredNoise(0.05, seed++, [](double) { return 7000.0; }, 1.0,
                                      [](double t) { return Env(t, 0.004, 0.012); });
        MixAt(b, shaker, at + half * beat * 0.5, half == 0 ? 0.05f : 0.08f);
      }
    }
  }
  for (const Note& n : melody) MixAt(b, Mallet(MidiToHz(n.midi), n.length * beat + 0.4), n.beat * beat, 0.3f);

  // Wrap the tail round to the start.
  int loop = Samples(length);
  for (size_t i = loop; i < b.size(); ++i) b[i - loop] += b[i];
  b.resize(loop);
  Normalize(b, 0.7f);
  return b;
}

// ---- Output --------------------------------------------------------------------------------

void PutLe(std::ofstream& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}

bool WriteWav(const std::filesystem::path& path, const Buffer& samples) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  PutLe(out, 36 + dataBytes, 4);
  out.write("WAVEfmt ", 8);
  PutLe(out, 16, 4);          // fmt chunk size
  PutLe(out, 1, 2);           // PCM
  PutLe(out, 1, 2);           // mono
  PutLe(out, kRate, 4);
  PutLe(out, kRate * 2, 4);   // bytes per second
  PutLe(out, 2, 2);           // block align
  PutLe(out, 16, 2);          // bits per sample
  out.write("data", 4);
  PutLe(out, dataBytes, 4);
  for (float v : samples) {
    auto s = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
    PutLe(out, static_cast<std::uint16_t>(s), 2);
  }
  return static_cast<bool>(out);
}

void WritePgm(const std::filesystem::path& path, int width, int height, const std::vector<std::uint8_t>& pixels) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << "P5\n" << width << " " << height << "\n255\n";
  out.write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
}

void WriteWaveform(const std::filesystem::path& path, const Buffer& b) {
  const int width = 800, height = 200;
  std::vector<std::uint8_t> px(width * height, 255);
  for (int x = 0; x < width; ++x) {
    size_t from = b.size() * x / width, to = std::max(from + 1, b.size() * (x + 1) / width);
    float lo = 0, hi = 0;
    for (size_t i = from; i < to && i < b.size(); ++i) lo = std::min(lo, b[i]), hi = std::max(hi, b[i]);
    int y0 = static_cast<int>((1 - hi) * 0.5f * (height - 1)), y1 = static_cast<int>((1 - lo) * 0.5f * (height - 1));
    for (int y = y0; y <= y1; ++y) px[y * width + x] = 0;
    px[(height / 2) * width + x] = std::min<std::uint8_t>(px[(height / 2) * width + x], 160);
  }
  WritePgm(path, width, height, px);
}

// Magnitudes of 256-sample frames (Hann window), 0 to 11 kHz bottom to top, log scale.
void WriteSpectrogram(const std::filesystem::path& path, const Buffer& b) {
  const int frame = 256, bins = 128;
  int frames = std::max<int>(1, static_cast<int>(b.size()) / (frame / 2));
  int width = std::min(frames, 800);
  std::vector<std::uint8_t> px(width * bins, 255);
  for (int x = 0; x < width; ++x) {
    size_t start = static_cast<size_t>(x) * (b.size() > frame ? b.size() - frame : 0) / std::max(1, width - 1);
    for (int k = 0; k < bins; ++k) {
      double re = 0, im = 0;
      for (int n = 0; n < frame && start + n < b.size(); ++n) {
        double w = 0.5 - 0.5 * std::cos(2 * kPi * n / (frame - 1));
        re += b[start + n] * w * std::cos(2 * kPi * k * n / frame);
        im -= b[start + n] * w * std::sin(2 * kPi * k * n / frame);
      }
      double db = 20 * std::log10(std::sqrt(re * re + im * im) + 1e-9);
      int shade = static_cast<int>(std::clamp((db + 40) / 70.0, 0.0, 1.0) * 255);
      px[(bins - 1 - k) * width + x] = static_cast<std::uint8_t>(255 - shade);
    }
  }
  WritePgm(path, width, bins, px);
}

void PrintStats(const std::string& name, const Buffer& b) {
  double sum = 0, peak = 0, weighted = 0, total = 0;
  for (float v : b) sum += v * v, peak = std::max(peak, static_cast<double>(std::fabs(v)));
  // Spectral centroid (Hann-windowed 512-sample frames spread through the sound).
  const int frame = 512;
  for (size_t start = 0; start + frame <= b.size(); start += frame * 4) {
    for (int k = 1; k < frame / 2; ++k) {
      double re = 0, im = 0;
      for (int n = 0; n < frame; ++n) {
        double w = 0.5 - 0.5 * std::cos(2 * kPi * n / (frame - 1));
        re += b[start + n] * w * std::cos(2 * kPi * k * n / frame);
        im -= b[start + n] * w * std::sin(2 * kPi * k * n / frame);
      }
      double mag = std::sqrt(re * re + im * im);
      weighted += mag * k * kRate / frame;
      total += mag;
    }
  }
  std::printf("%-15s %6.2f s  peak %.2f  rms %.3f  centroid %5.0f Hz\n", name.c_str(), b.size() / double(kRate), peak,
              std::sqrt(sum / std::max<size_t>(1, b.size())), total > 0 ? weighted / total : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--preview")) {
    std::fprintf(stderr, "usage: make_sounds OUT_DIR [--preview DIR]\n");
    return 2;
  }
  std::filesystem::path outDir = argv[1];
  std::filesystem::path previewDir = argc == 4 ? argv[3] : "";
  std::filesystem::create_directories(outDir);
  if (!previewDir.empty()) std::filesystem::create_directories(previewDir);

  // The effects in the order of the game's sound enumeration, then the music.
  const std::pair<const char*, Buffer (*)()> sounds[] = {
      {"button", Button},         {"correct", Correct},       {"win", Win},
      {"wrong", Wrong},           {"itemPaper", ItemPaper},   {"itemBook", ItemBook},
      {"itemClothes", ItemClothes}, {"itemPen", ItemPen},     {"itemToy", ItemToy},
      {"boxEffect", BoxEffect},   {"windyEffect", WindyEffect}, {"paperFly", PaperFly},
      {"clothEffect", ClothEffect}, {"temEffect", TemEffect}, {"temGroupEffect", TemGroupEffect},
      {"music", Music},
  };
  for (const auto& [name, make] : sounds) {
    Buffer b = make();
    std::filesystem::path path = outDir / (std::string(name) + ".wav");
    if (!WriteWav(path, b)) {
      std::fprintf(stderr, "make_sounds: cannot write '%s'\n", path.string().c_str());
      return 1;
    }
    PrintStats(name, b);
    if (!previewDir.empty()) {
      WriteWaveform(previewDir / (std::string(name) + "-wave.pgm"), b);
      WriteSpectrogram(previewDir / (std::string(name) + "-spectrum.pgm"), b);
    }
  }
  return 0;
}
