// Every race ends: flights at many moments, to both sides, steered or not, at 60 and 20 frames a
// second, each run on to a finish or the race-over card. (scripts/slide_sweep.sh runs a longer
// sweep through the application itself.)
#include <array>

#include "engine/core/random.h"
#include "tests/games/slide_race/race_fixture.h"

namespace pb::slide {
namespace {

using SweepTest = RaceTest;

TEST_F(SweepTest, EveryRaceEndsWithinAHundredSecondsOfTheStart) {
  struct Run {
    std::uint64_t seed;
    float fps;
  };
  constexpr std::array runs{Run{1, 60.0f}, Run{9, 20.0f}};
  constexpr std::array moments{2.0f, 30.0f, 58.0f, 66.0f};
  constexpr std::array steers{0.0f, 0.25f, -0.25f};
  int flights = 0;
  for (const Run& run : runs) {
    Random::seed(run.seed);
    reload();
    ASSERT_NE(ride({200.0f, true, 0.0f, run.fps}, 100.0).outcome, Outcome::StillRacing) << "a ride without a flick";
    for (const float moment : moments) {
      for (const bool right : {true, false}) {
        for (const float steer : steers) {
          SCOPED_TRACE(testing::Message() << "seed " << run.seed << ", " << run.fps << " fps, flick at " << moment
                                          << " s " << (right ? "right" : "left") << ", steer " << steer);
          Random::seed(run.seed);
          reload();
          const Ride r = ride({moment, right, steer, run.fps}, 100.0);
          ASSERT_NE(r.outcome, Outcome::StillRacing) << "after " << r.seconds << " s";
          flights += r.launched >= 0.0 ? 1 : 0;
        }
      }
    }
  }
  EXPECT_GT(flights, 40) << "most tries flew";
}

}  // namespace
}  // namespace pb::slide
