// Audio: logical play state (length over pitch, loops, pause, mute), the null backend, WAV loading.
#include "engine/audio/audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "engine/core/log.h"
#include "tests/support/test_world.h"

namespace pb {
namespace {

// A clip of exactly `seconds` at 1000 frames a second, so lengths are exact.
std::shared_ptr<AudioClip> tone(float seconds, std::string name = "tone") {
  // One sample per millisecond: 0.25 s gives 250 samples. The constant value does not matter,
  // since these tests look at the play state and not at the sound.
  std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * 1000.0f), 1000);
  return std::make_shared<AudioClip>(std::move(name), std::move(samples), 1, 1000);
}

// A minimal RIFF/WAVE file with the given sample width (8 or 16 bits), mono.
void write_wav(const std::filesystem::path& file, int rate, int bits, int frames) {
  const int bytes_per_sample = bits / 8;
  const std::uint32_t data_size = static_cast<std::uint32_t>(frames * bytes_per_sample);
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  // The RIFF size counts what follows its own field: 4 bytes for WAVE, 24 for the format chunk and
  // 8 for the data header make 36, plus the samples.
  u32(36 + data_size);
  out.write("WAVEfmt ", 8);
  // The format chunk has 16 bytes: format 1 for plain PCM, one channel, the rate, bytes per
  // second, bytes per frame, and bits per sample.
  u32(16);
  u16(1);
  u16(1);
  u32(static_cast<std::uint32_t>(rate));
  // Bytes per second: 8000 frames of 2 bytes give 16000. With one channel, a frame is one sample.
  u32(static_cast<std::uint32_t>(rate * bytes_per_sample));
  u16(static_cast<std::uint16_t>(bytes_per_sample));
  u16(static_cast<std::uint16_t>(bits));
  out.write("data", 4);
  u32(data_size);
  for (int i = 0; i < frames; ++i) {
    // WAV stores 8-bit samples unsigned and 16-bit ones signed, so the two widths need different
    // extremes. Alternating low and high lets a reader check both signs in the first two samples.
    if (bits == 8)
      out.put(static_cast<char>(i % 2 ? 255 : 0));  // full swing around the 128 midpoint
    else
      u16(static_cast<std::uint16_t>(i % 2 ? 16000 : -16000));
  }
}

class AudioTest : public ::testing::Test {
 protected:
  AudioSource& make_source() {
    // The source starts without a clip; tests that need sound set one after the load.
    world.load("audio", [&](Engine& e) { source = &e.create_object("Speaker").add_component<AudioSource>(); });
    return *source;
  }
  test::TestWorld world;
  AudioSource* source = nullptr;
};

// Frames of 1/60 s: the play must still be on two frames before length / pitch and off two after.
TEST_F(AudioTest, PlayEndsAfterLengthOverPitch) {
  AudioSource& s = make_source();
  s.set_clip(tone(1.0f));
  // The same source is played again for each pitch, so each pass also relies on the last one
  // having ended.
  for (float pitch : {0.5f, 1.0f, 1.5f, 2.0f, 3.0f}) {
    SCOPED_TRACE(pitch);
    s.set_pitch(pitch);
    s.play();
    // Adding 0.5 before the cast rounds to the nearest frame: pitch 1.5 gives 40 frames, pitch 3
    // gives 20.
    const int frames = static_cast<int>(1.0f / pitch * 60.0f + 0.5f);
    world.step(frames - 2);
    EXPECT_TRUE(s.is_playing());
    world.step(4);
    EXPECT_FALSE(s.is_playing());
    // A play that has ended goes back to position 0 instead of staying at the end.
    EXPECT_FLOAT_EQ(s.time(), 0.0f);
  }
}

TEST_F(AudioTest, PlayRunsInWallClockTimeWhateverTheTimeScale) {
  AudioSource& s = make_source();
  s.set_clip(tone(0.5f));
  // Were playback driven by scaled time, the position would never move.
  world->time().set_time_scale(0.0f);
  s.play();
  // 32 frames are about 0.53 s, just past the clip's 0.5 s.
  world.step(32);
  EXPECT_FALSE(s.is_playing());
}

TEST_F(AudioTest, LoopKeepsPlayingAndWraps) {
  AudioSource& s = make_source();
  s.set_clip(tone(0.5f));
  s.set_loop(true);
  s.play();
  world.step(75);  // 1.25 s
  EXPECT_TRUE(s.is_playing());
  // 1.25 s is two full passes of 0.5 s and 0.25 s of the third.
  EXPECT_NEAR(s.time(), 0.25f, 1e-3f);
  s.set_loop(false);
  // 0.25 s of the pass is left, which is 15 frames; 20 take it past the end.
  world.step(20);
  EXPECT_FALSE(s.is_playing()) << "a loop switched off ends at the end of the clip";
}

TEST_F(AudioTest, VolumeClampsAndMuteSilencesWithoutStopping) {
  AudioSource& s = make_source();
  // Values outside 0 to 1 are pulled to the nearer end when set, so the getter returns the clamped
  // value.
  s.set_volume(1.7f);
  EXPECT_FLOAT_EQ(s.volume(), 1.0f);
  s.set_volume(-0.2f);
  EXPECT_FLOAT_EQ(s.volume(), 0.0f);
  s.set_volume(0.5f);
  EXPECT_FLOAT_EQ(s.effective_volume(), 0.5f);
  s.set_clip(tone(1.0f));
  s.play();
  // Mute is kept apart from the volume: effective_volume drops to 0 while volume stays 0.5, which
  // is how unmuting brings the old level back.
  s.set_mute(true);
  EXPECT_FLOAT_EQ(s.effective_volume(), 0.0f);
  EXPECT_FLOAT_EQ(s.volume(), 0.5f);
  world.step(30);
  EXPECT_TRUE(s.is_playing());
  EXPECT_NEAR(s.time(), 0.5f, 1e-3f) << "a muted play keeps its position moving";
  s.set_mute(false);
  EXPECT_FLOAT_EQ(s.effective_volume(), 0.5f);
}

TEST_F(AudioTest, PlayWithoutClipDoesNotPlay) {
  AudioSource& s = make_source();
  // The play call is ignored rather than remembered or treated as a fault.
  s.play();
  EXPECT_FALSE(s.is_playing());
}

TEST_F(AudioTest, PauseHoldsAndEnginePauseHoldsEverySource) {
  AudioSource& s = make_source();
  s.set_clip(tone(1.0f));
  s.play();
  world.step(30);
  s.pause();
  EXPECT_FALSE(s.is_playing());
  // A full second would carry the clip past its end if the pause did not hold the position at 0.5
  // s.
  world.step(60);
  s.unpause();
  EXPECT_NEAR(s.time(), 0.5f, 1e-3f);
  // This pause acts on the whole engine and the sound device; the source itself was just resumed
  // and needs no unpause afterwards.
  world->set_paused(true);
  EXPECT_TRUE(world->system<AudioSystem>()->device_paused());
  world.step(60);
  EXPECT_NEAR(s.time(), 0.5f, 1e-3f);
  world->set_paused(false);
  // Six frames add 0.1 s to the held 0.5 s.
  world.step(6);
  EXPECT_NEAR(s.time(), 0.6f, 1e-3f);
}

TEST_F(AudioTest, PlayOnAwakeStartsWithTheScene) {
  AudioSource* s = nullptr;
  world.load("awake", [&](Engine& e) {
    s = &e.create_object("Music").add_component<AudioSource>();
    s->set_clip(tone(2.0f));
    // Autoplay may be set after the component is added, as long as the scene is still being built.
    // It then starts within the load, before a frame has been stepped.
    s->set_autoplay(true);
  });
  EXPECT_TRUE(s->is_playing());
}

TEST_F(AudioTest, DisabledSourceStopsAndLeavesTheSystem) {
  AudioSource& s = make_source();
  s.set_clip(tone(1.0f));
  s.play();
  EXPECT_EQ(world->system<AudioSystem>()->source_count(), 1u);
  // Disabling both ends the play and takes the source off the system's list.
  s.set_enabled(false);
  EXPECT_FALSE(s.is_playing());
  EXPECT_EQ(world->system<AudioSystem>()->source_count(), 0u);
  // The capture begins after disabling, so the single warning belongs to the refused play call.
  LogCapture log;
  s.play();
  EXPECT_FALSE(s.is_playing());
  EXPECT_EQ(log.count(LogLevel::Warning), 1u);
}

TEST(AudioSystemTest, NullBackendWhenNoDeviceOpensWithOneLogLine) {
  test::TestWorld world;
  LogCapture log;
  // Asks for a real device under a name that should match none, which forces the fallback on
  // machines with sound as well.
  AudioSystem& sys = world->add_system<AudioSystem>(AudioSystemOptions{true, "playbox-no-such-device"});
  EXPECT_EQ(sys.backend_name(), "null");
  // Fatal on purpose, because the next check indexes the first line.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].text.find("no sound device"), std::string::npos);
  // The logical state is the same as with a device.
  AudioSource* s = nullptr;
  world.load("s", [&](Engine& e) { s = &e.create_object("S").add_component<AudioSource>(); });
  s->set_clip(tone(0.25f));
  s->play();
  // 16 frames are about 0.27 s, past the 0.25 s clip, so the null backend must keep time by
  // itself.
  world.step(16);
  EXPECT_FALSE(s->is_playing());
  // Playing without a device adds no message to the one from startup.
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST(AudioSystemTest, HeadlessSystemIsSilentlyNull) {
  test::TestWorld world;
  LogCapture log;
  // Here no device is asked for, so the null backend is the wanted result and not worth a message.
  AudioSystem& sys = world->add_system<AudioSystem>(AudioSystemOptions{false, {}});
  EXPECT_EQ(sys.backend_name(), "null");
  EXPECT_TRUE(log.lines().empty());
}

class AudioFileTest : public ::testing::Test {
 protected:
  // Declared before the world, so it is destroyed after it and outlives anything the world still
  // has open.
  test::TempDir dir;
  test::TestWorld world;
};

TEST_F(AudioFileTest, AsyncLoadOfAGoodFileCompletesOnALaterFrame) {
  const auto file = dir.path() / "streamed clip.wav";
  // 4000 frames at 8000 a second make 0.5 s.
  write_wav(file, 8000, 16, 4000);
  // The space in the file name travels as %20. The load and the clip's name below both depend on
  // it being decoded again.
  auto request =
      AudioSystem::of(world.engine())
          .load_clip_async("file://" + std::string(file.string()).replace(file.string().find(' '), 1, "%20"));
  // Even a short local file is not ready on return; the caller has to let frames pass and ask
  // again.
  EXPECT_FALSE(request->done());
  world.step(2);
  ASSERT_TRUE(request->done());
  EXPECT_FALSE(request->is_error()) << request->error();
  ASSERT_NE(request->clip(), nullptr);
  EXPECT_FLOAT_EQ(request->clip()->length(), 0.5f);
  EXPECT_EQ(request->clip()->frequency(), 8000);
  EXPECT_EQ(request->clip()->name(), "streamed clip");
}

TEST_F(AudioFileTest, AsyncLoadErrorsNameWhatWentWrong) {
  struct Case {
    std::string url;
    std::string expect;
  };
  const auto not_wav = dir.path() / "notes.wav";
  std::ofstream(not_wav) << "this is not audio";
  // Each row stops at a different stage: a file that does not exist, a scheme other than file,
  // content that is not WAV, an empty path, and an escape that is not hexadecimal.
  const Case cases[] = {
      {"file://" + (dir.path() / "missing.wav").string(), "missing.wav"},
      {"https://example.org/a.wav", "only file://"},
      {"file://" + not_wav.string(), "not a readable WAV"},
      {"file://", "names no file"},
      {"file:///tmp/bad%zz.wav", "malformed escape"},
  };
  std::vector<std::shared_ptr<AudioClipRequest>> requests;
  // All requests are pending together and keep the order of the cases, so one failure cannot
  // disturb another.
  for (const Case& c : cases) requests.push_back(AudioSystem::of(world.engine()).load_clip_async(c.url));
  world.step(2);
  for (std::size_t i = 0; i < requests.size(); ++i) {
    SCOPED_TRACE(cases[i].url);
    // Done means finished, not successful: a failed request is done as well, with an error and a
    // null clip.
    ASSERT_TRUE(requests[i]->done());
    EXPECT_TRUE(requests[i]->is_error());
    EXPECT_EQ(requests[i]->clip(), nullptr);
    EXPECT_NE(requests[i]->error().find(cases[i].expect), std::string::npos) << requests[i]->error();
  }
}

TEST_F(AudioFileTest, EightBitWavIsConvertedToSixteenBit) {
  const auto file = dir.path() / "eight.wav";
  write_wav(file, 11025, 8, 11025);
  std::string error;
  auto clip = AudioClip::from_wav_file(file, "eight", &error);
  ASSERT_NE(clip, nullptr) << error;
  EXPECT_NEAR(clip->length(), 1.0f, 1e-4f);
  ASSERT_GE(clip->samples().size(), 2u);
  // Byte 0 lies 128 below the midpoint, near -32768 in 16 bits, and byte 255 lies 127 above, near
  // 32512. The limits of 30000 leave room for the exact scaling.
  EXPECT_LT(clip->samples()[0], -30000);
  EXPECT_GT(clip->samples()[1], 30000);
}

// A WAV file in memory: a format chunk, then a data chunk claiming `claimed` bytes and holding `data`.
std::string wav_bytes(int format, int channels, int rate, int bits, std::uint32_t claimed, const std::string& data) {
  std::string out;
  // Writes the low byte first, as RIFF requires, whatever the byte order of the machine.
  auto u16 = [&](unsigned v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>((v >> 8) & 0xff));
  };
  auto u32 = [&](std::uint32_t v) {
    u16(v & 0xffff);
    u16(v >> 16);
  };
  out += "RIFF";
  // Follows the bytes really present, while the data chunk below states the claimed size; the two
  // differ when a test wants a header that lies.
  u32(static_cast<std::uint32_t>(36 + data.size()));
  out += "WAVEfmt ";
  u32(16);
  u16(static_cast<unsigned>(format));
  u16(static_cast<unsigned>(channels));
  u32(static_cast<std::uint32_t>(rate));
  // For two channels of 16 bits at 8000 frames this gives 32000 bytes a second, and 4 bytes a
  // frame on the next line.
  u32(static_cast<std::uint32_t>(rate * channels * bits / 8));
  u16(static_cast<unsigned>(channels * bits / 8));
  u16(static_cast<unsigned>(bits));
  out += "data";
  u32(claimed);
  return out + data;
}

TEST(AudioWavDamage, DamagedClipsAreRefusedOrEmptyNeverACrash) {
  const std::string samples(256, '\x10');
  // A row expects either a reason or a clip, never both; samples is read only when the error text
  // is empty.
  struct Case {
    const char* what;
    std::string bytes;
    const char* error;    // part of the reason; empty: a clip is made
    std::size_t samples;  // of the clip made
  };
  // Too much is refused: a claim beyond the bytes held, or 65 MiB that are really there. Too
  // little gives an empty clip: 3 bytes do not fill a 4-byte float, nor 1 byte a 16-bit sample.
  // The last row's 256 bytes make 128 samples, counted across both channels.
  const Case cases[] = {
      {"an empty data chunk", wav_bytes(1, 1, 22050, 16, 0, ""), "", 0},
      {"a data size of gigabytes over 257 bytes", wav_bytes(1, 1, 22050, 16, 0xc37ad790u, samples + "x"),
       "claims 3279607696 bytes but the file holds 257"},
      {"more samples than a clip may hold", wav_bytes(1, 1, 22050, 16, 65u << 20, std::string(65u << 20, '\0')),
       "more than the 64 MiB"},
      {"less than one float sample", wav_bytes(3, 1, 22050, 32, 3, "abc"), "", 0},
      {"one byte of 16-bit sound", wav_bytes(1, 1, 22050, 16, 1, "a"), "", 0},
      {"a sound header", wav_bytes(1, 2, 8000, 16, 256, samples), "", 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    const auto clip = AudioClip::from_wav_bytes(c.bytes.data(), c.bytes.size(), "clip", &error);
    if (*c.error != '\0') {
      EXPECT_EQ(clip, nullptr);
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      // A refused clip is null, so the checks below must not be reached.
      continue;
    }
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->samples().size(), c.samples);
  }
}

TEST(AudioResourceTest, ClipsLoadByPathWithoutExtensionAndByFolder) {
  test::TempDir assets;
  test::TempDir data;
  std::filesystem::create_directories(assets.path() / "Sounds");
  // Written before a.wav, so the order expected from load_all cannot be the order of creation.
  write_wav(assets.path() / "Sounds" / "b.wav", 8000, 16, 800);
  write_wav(assets.path() / "Sounds" / "a.wav", 8000, 16, 1600);
  // A file of another type in the same folder, which load_all has to pass over to return two
  // clips.
  std::ofstream(assets.path() / "Sounds" / "readme.txt") << "x";
  Engine engine(EngineConfig{assets.path(), data.path(), 1, 0.02f, 8, false});
  auto a = AudioClip::load(engine.resources(), "Sounds/a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->name(), "a");
  // 1600 frames at 8000 a second are 0.2 s.
  EXPECT_FLOAT_EQ(a->length(), 0.2f);
  auto all = AudioClip::load_all(engine.resources(), "Sounds");
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]->name(), "a");
  EXPECT_EQ(all[1]->name(), "b");
  LogCapture log;
  // A missing clip gives null and a log line naming the path, not an exception.
  EXPECT_EQ(AudioClip::load(engine.resources(), "Sounds/none"), nullptr);
  EXPECT_TRUE(log.contains("Sounds/none"));
}

}  // namespace
}  // namespace pb

namespace pb {
namespace {

// The generated content: every effect the games play is there, short; music loops are 20-40 s, long
// enough that a tune does not come round every few bars.
TEST(ShippedSoundsTest, EffectsAndMusicLoopsAreThereWithSaneLengths) {
  test::TestWorld world;
  const char* effects[] = {"bounce", "smash", "win",    "game_over", "hit",           "splash",
                           "coin",   "click", "whoosh", "pop",       "face_complete", "level_complete"};
  for (const char* name : effects) {
    auto clip = AudioClip::load(world->resources(), std::string("audio/sfx/") + name);
    ASSERT_NE(clip, nullptr) << name;
    EXPECT_GT(clip->length(), 0.03f) << name;
    EXPECT_LE(clip->length(), 2.0f) << name;
    // Compares by magnitude, so a loud negative sample counts as the peak too. The values widen to
    // int first, which keeps -32768 from overflowing.
    const auto peak = std::max_element(clip->samples().begin(), clip->samples().end(),
                                       [](std::int16_t a, std::int16_t b) { return std::abs(a) < std::abs(b); });
    EXPECT_GT(std::abs(*peak), 20000) << name << " is nearly silent";
  }
  const auto music = AudioClip::load_all(world->resources(), "audio/music");
  // Checked ahead of the loop, which would pass without testing anything on an empty folder.
  ASSERT_GE(music.size(), 3u);
  for (const auto& clip : music) {
    EXPECT_GE(clip->length(), 20.0f) << clip->name();
    EXPECT_LE(clip->length(), 40.0f) << clip->name();
  }
  EXPECT_GE(Resources::list(world->resources().streaming_assets_dir(), "*.wav").size(), 2u);
}

}  // namespace
}  // namespace pb
