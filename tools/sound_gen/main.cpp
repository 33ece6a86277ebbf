// Synthesises every sound effect and music loop of the games into 16-bit mono WAV files (deterministic).
//
// Usage: sound_gen ASSETS_DIR   writes ASSETS_DIR/audio/sfx/*.wav, ASSETS_DIR/audio/music/*.wav and
// ASSETS_DIR/streaming/*.wav. The same program always writes the same bytes: noise comes from a
// fixed-seed generator and nothing reads the clock, so the committed files stay unchanged.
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

using Buffer = std::vector<double>;

Buffer silence(double seconds) { return Buffer(static_cast<std::size_t>(seconds * kRate), 0.0); }

// Attack / decay to `sustain` / release at the end; 0..1.
double envelope(double t, double length, double attack, double decay, double sustain, double release) {
  if (t < 0.0 || t >= length) return 0.0;
  double level =
      t < attack ? t / attack : (t < attack + decay ? 1.0 - (1.0 - sustain) * (t - attack) / decay : sustain);
  const double to_end = length - t;
  if (to_end < release) level *= to_end / release;
  return level;
}

// A fixed-seed generator for noise (xorshift32), so every run gives the same bytes.
struct Noise {
  std::uint32_t state = 0x9e3779b9u;
  double next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<double>(state) / 2147483648.0 - 1.0;
  }
};

// A tone whose frequency moves from f0 to f1 (exponentially) over its length; `shape` mixes in
// odd harmonics for a brighter, rounder voice.
void add_tone(Buffer& b, double start, double length, double f0, double f1, double gain, double shape = 0.0,
              double attack = 0.005, double decay = 0.05, double sustain = 0.7, double release = 0.05) {
  double phase = 0.0;
  const auto first = static_cast<std::size_t>(start * kRate);
  const auto count = static_cast<std::size_t>(length * kRate);
  for (std::size_t i = 0; i < count && first + i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double f = f0 * std::pow(f1 / f0, t / length);
    phase += 2.0 * kPi * f / kRate;
    const double v = std::sin(phase) + shape * (std::sin(3.0 * phase) / 3.0 + std::sin(5.0 * phase) / 5.0);
    b[first + i] += gain * v * envelope(t, length, attack, decay, sustain, release);
  }
}

// Noise through a one-pole low-pass whose cutoff sweeps from c0 to c1 (0..1 of the band).
void add_noise(Buffer& b, double start, double length, double c0, double c1, double gain, Noise& noise,
               double attack = 0.005, double release = 0.1) {
  double y = 0.0;
  const auto first = static_cast<std::size_t>(start * kRate);
  const auto count = static_cast<std::size_t>(length * kRate);
  for (std::size_t i = 0; i < count && first + i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double c = c0 + (c1 - c0) * t / length;
    y += c * (noise.next() - y);
    b[first + i] += gain * y * envelope(t, length, attack, 0.0001, 1.0, release) * (1.0 - t / length);
  }
}

double note(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

void write_wav(const std::filesystem::path& file, const Buffer& b) {
  std::filesystem::create_directories(file.parent_path());
  double peak = 0.0;
  for (double v : b) peak = std::max(peak, std::abs(v));
  const double scale = peak > 0.0 ? 0.89 / peak : 0.0;  // every file peaks at about -1 dB
  std::vector<std::int16_t> pcm(b.size());
  for (std::size_t i = 0; i < b.size(); ++i) pcm[i] = static_cast<std::int16_t>(std::lround(b[i] * scale * 32767.0));
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](std::uint32_t v) {
    for (int k = 0; k < 4; ++k) out.put(static_cast<char>((v >> (8 * k)) & 0xff));
  };
  auto u16 = [&](std::uint16_t v) {
    for (int k = 0; k < 2; ++k) out.put(static_cast<char>((v >> (8 * k)) & 0xff));
  };
  const auto data_size = static_cast<std::uint32_t>(pcm.size() * 2);
  out.write("RIFF", 4);
  u32(36 + data_size);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(data_size);
  for (std::int16_t s : pcm) u16(static_cast<std::uint16_t>(s));
  if (!out) {
    std::fprintf(stderr, "sound_gen: cannot write %s\n", file.string().c_str());
    std::exit(1);
  }
}

// ---------------------------------------------------------------- effects

Buffer bounce() {  // a soft, rubbery thump that rises slightly
  Buffer b = silence(0.22);
  add_tone(b, 0.0, 0.22, 140.0, 220.0, 1.0, 0.2, 0.002, 0.06, 0.3, 0.1);
  return b;
}

Buffer smash() {  // a crack and crumble; its pitch is varied at play time
  Buffer b = silence(0.35);
  Noise n;
  add_noise(b, 0.0, 0.35, 0.9, 0.1, 1.0, n, 0.001, 0.2);
  add_tone(b, 0.0, 0.15, 320.0, 90.0, 0.6, 0.5, 0.001, 0.04, 0.3, 0.08);
  return b;
}

Buffer win() {  // a rising major arpeggio ending on a held chord
  Buffer b = silence(1.3);
  const int notes[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i)
    add_tone(b, i * 0.12, 1.3 - i * 0.12, note(notes[i]), note(notes[i]), 0.5, 0.3, 0.01, 0.1, 0.5, 0.5);
  return b;
}

Buffer game_over() {  // a falling minor line, slow and soft
  Buffer b = silence(1.2);
  const int notes[] = {67, 63, 60, 55};
  for (int i = 0; i < 4; ++i)
    add_tone(b, i * 0.24, 0.48, note(notes[i]), note(notes[i]) * 0.98, 0.6, 0.4, 0.02, 0.1, 0.6, 0.25);
  return b;
}

Buffer hit() {  // a short, dull knock
  Buffer b = silence(0.16);
  Noise n;
  n.state = 0x1234567u;
  add_noise(b, 0.0, 0.08, 0.5, 0.1, 0.6, n, 0.001, 0.05);
  add_tone(b, 0.0, 0.16, 180.0, 70.0, 1.0, 0.1, 0.001, 0.03, 0.2, 0.1);
  return b;
}

Buffer splash() {  // a wet burst of bright noise with a bubbly tail
  Buffer b = silence(0.6);
  Noise n;
  n.state = 0xabcdef1u;
  add_noise(b, 0.0, 0.6, 0.7, 0.05, 1.0, n, 0.01, 0.3);
  for (int i = 0; i < 4; ++i)
    add_tone(b, 0.08 + i * 0.09, 0.08, 500.0 + i * 140.0, 900.0 + i * 160.0, 0.25, 0.0, 0.005, 0.02, 0.5, 0.04);
  return b;
}

Buffer coin() {  // two quick bright notes, the second higher
  Buffer b = silence(0.4);
  add_tone(b, 0.0, 0.09, note(83), note(83), 0.6, 0.6, 0.002, 0.02, 0.7, 0.02);
  add_tone(b, 0.08, 0.32, note(88), note(88), 0.6, 0.6, 0.002, 0.05, 0.5, 0.25);
  return b;
}

Buffer click() {  // a tiny tick for buttons
  Buffer b = silence(0.05);
  add_tone(b, 0.0, 0.05, 1800.0, 1200.0, 1.0, 0.3, 0.0005, 0.01, 0.2, 0.03);
  return b;
}

Buffer whoosh() {  // air rushing past: noise swept up then down
  Buffer b = silence(0.5);
  Noise n;
  n.state = 0x5eed5eedu;
  const auto count = b.size();
  double y = 0.0;
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double c = 0.02 + 0.25 * std::sin(kPi * t / 0.5);
    y += c * (n.next() - y);
    b[i] += y * std::sin(kPi * t / 0.5);
  }
  return b;
}

Buffer pop() {  // a bubble pop: a fast upward blip
  Buffer b = silence(0.12);
  add_tone(b, 0.0, 0.12, 300.0, 1400.0, 1.0, 0.0, 0.001, 0.03, 0.4, 0.06);
  return b;
}

Buffer face_complete() {  // a bright three-note chime
  Buffer b = silence(0.9);
  const int notes[] = {76, 79, 83};
  for (int i = 0; i < 3; ++i)
    add_tone(b, i * 0.09, 0.9 - i * 0.09, note(notes[i]), note(notes[i]), 0.5, 0.2, 0.005, 0.1, 0.4, 0.5);
  return b;
}

Buffer level_complete() {  // a short fanfare: a phrase then a held high chord
  Buffer b = silence(1.6);
  const int phrase[] = {67, 72, 76, 72, 76, 79};
  for (int i = 0; i < 6; ++i)
    add_tone(b, i * 0.13, 0.16, note(phrase[i]), note(phrase[i]), 0.5, 0.4, 0.005, 0.05, 0.6, 0.06);
  for (int n : {79, 84, 88}) add_tone(b, 0.8, 0.8, note(n), note(n), 0.35, 0.3, 0.02, 0.2, 0.5, 0.6);
  add_tone(b, 0.8, 0.8, note(48), note(48), 0.4, 0.1, 0.02, 0.2, 0.6, 0.6);
  return b;
}

// ---------------------------------------------------------------- music

struct Song {
  double bpm;
  int root;                 // MIDI note of the key
  std::vector<int> chords;  // scale-degree offsets (semitones) of each bar's bass root
  std::vector<int> melody;  // semitones above the root, one per eighth note; -100 rests
  double lead_shape;
};

// Bars of four beats; the bass plays the bar's root on beats 1 and 3 (and a fifth on 2 and 4),
// a soft pad holds the triad, the lead plays eighths. Every note ends inside the loop, so the
// loop restarts without a click.
Buffer music(const Song& s) {
  const double beat = 60.0 / s.bpm;
  const double length = beat * 4.0 * static_cast<double>(s.chords.size());
  Buffer b = silence(length);
  for (std::size_t bar = 0; bar < s.chords.size(); ++bar) {
    const double t0 = static_cast<double>(bar) * 4.0 * beat;
    const int r = s.root - 12 + s.chords[bar];
    for (int k = 0; k < 4; ++k) {
      const int n = k % 2 == 0 ? r : r + 7;
      add_tone(b, t0 + k * beat, beat * 0.9, note(n), note(n), 0.45, 0.5, 0.01, 0.12, 0.5, 0.15);
    }
    const bool minor = s.chords[bar] == 9 || s.chords[bar] == 2 || s.chords[bar] == 4;
    for (int interval : {12, minor ? 15 : 16, 19}) {
      add_tone(b, t0, 4.0 * beat * 0.98, note(r + interval), note(r + interval), 0.08, 0.0, 0.3, 0.5, 0.8, 0.6);
    }
  }
  const double eighth = beat / 2.0;
  for (std::size_t i = 0; i < s.melody.size() && (static_cast<double>(i) + 1.0) * eighth <= length; ++i) {
    if (s.melody[i] <= -100) continue;
    const int n = s.root + 12 + s.melody[i];
    // A held note when the next eighth rests.
    const bool held = i + 1 < s.melody.size() && s.melody[i + 1] <= -100;
    add_tone(b, static_cast<double>(i) * eighth, eighth * (held ? 1.9 : 0.95), note(n), note(n), 0.22, s.lead_shape,
             0.01, 0.08, 0.6, 0.08);
  }
  return b;
}

constexpr int R = -100;  // a rest

// The same tune told another way, so a loop of several sections does not wear thin: the bars'
// chords start `shift` bars later, and every other phrase of eight eighths is answered by its
// mirror (played backwards, a third higher where `lift` says so), rests kept in place.
Song variation(const Song& s, std::size_t shift, int lift) {
  Song v = s;
  const std::size_t bars = s.chords.size();
  for (std::size_t bar = 0; bar < bars; ++bar) v.chords[bar] = s.chords[(bar + shift) % bars];
  constexpr std::size_t kPhrase = 8;
  for (std::size_t start = kPhrase; start + kPhrase <= s.melody.size(); start += 2 * kPhrase) {
    for (std::size_t i = 0; i < kPhrase; ++i) {
      const int n = s.melody[start + kPhrase - 1 - i];
      v.melody[start + i] = n <= R ? R : n + lift;
    }
  }
  v.lead_shape = std::min(1.0, s.lead_shape + 0.15);
  return v;
}

// A loop of three sections: the tune, a variation on other chords a third up, and the tune with its
// phrases answered, before it comes round to the tune again:
// about 26 s before it repeats instead of 8.6.
Buffer long_music(const Song& s) {
  Buffer out;
  for (const Song& section : {s, variation(s, 2, 3), variation(s, 0, 0)}) {
    const Buffer part = music(section);
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}

// Four bars each (8 to 9 s at these tempos), 32 eighths of melody; played as long_music.
const Song kCalm{112.0,
                 57,
                 {0, 5, 7, 0},
                 {0, R, 4, 7, 9, R, 7, 4, 5, R, 9, 12, 11, R, 7, R, 7, R, 11, 14, 12, 11, 9, 7, 4, R, 7, 4, 2, R, 0, R},
                 0.2};
const Song kBright{
    120.0,
    60,
    {0, 7, 9, 5},
    {0, 4, 7, 12, 7, 4, 7, R, 2, 7, 11, 14, 11, 7, 11, R, 4, 9, 12, 16, 12, 9, 12, R, 5, 9, 12, 9, 5, R, 9, R},
    0.5};
const Song kDrive{
    120.0,
    55,
    {0, 0, 5, 7},
    {0, R, 0, 7, R, 7, 5, 3, 0, R, 0, 7, 10, 7, 5, R, 5, R, 5, 12, R, 12, 10, 7, 7, R, 7, 14, 12, 10, 7, R},
    0.4};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: sound_gen ASSETS_DIR\n");
    return 2;
  }
  const std::filesystem::path root = argv[1];
  const std::filesystem::path sfx = root / "audio" / "sfx";
  const std::filesystem::path tracks = root / "audio" / "music";
  const std::pair<const char*, std::function<Buffer()>> effects[] = {
      {"bounce", bounce},
      {"smash", smash},
      {"win", win},
      {"game_over", game_over},
      {"hit", hit},
      {"splash", splash},
      {"coin", coin},
      {"click", click},
      {"whoosh", whoosh},
      {"pop", pop},
      {"face_complete", face_complete},
      {"level_complete", level_complete},
  };
  for (const auto& [name, make] : effects) write_wav(sfx / (std::string(name) + ".wav"), make());
  write_wav(tracks / "music_calm.wav", long_music(kCalm));
  write_wav(tracks / "music_bright.wav", long_music(kBright));
  write_wav(tracks / "music_drive.wav", long_music(kDrive));
  // The streaming folder is read by address at run time; two short jingles live there.
  write_wav(root / "streaming" / "jingle_start.wav", coin());
  write_wav(root / "streaming" / "jingle_end.wav", face_complete());
  return 0;
}
