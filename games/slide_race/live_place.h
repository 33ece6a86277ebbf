// LivePlace: the player's place during the race ("3rd / 7"), under the kill counter.
#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"

namespace pb::slide {

// "1st", "2nd", "3rd", "4th" ... "11th", "12th", "13th", "21st".
[[nodiscard]] std::string ordinal(int n);

// On the label that shows the place. Racers are ranked by how far along the course they are; a
// racer that has finished is ahead, a knocked-out one has left the field. While the player flies
// its last place stands; at its finish the finish's own place does.
class LivePlace : public Behaviour {
 public:
  struct Rival {
    Ref<Object> body;
    float start = 0.0f;  // where its lane begins along the course
  };
  Ref<Object> player;
  std::vector<Rival> rivals;

  void on_frame() override;

  [[nodiscard]] int place() const { return place_; }
  [[nodiscard]] int field() const { return field_; }

 private:
  void show(int place, int field);
  float player_progress_ = 0.0f;
  int place_ = 0;
  int field_ = 0;
};

}  // namespace pb::slide
