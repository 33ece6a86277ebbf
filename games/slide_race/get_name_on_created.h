// GetNameOnCreated: a name label's text, chosen once at creation.
#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"

namespace pb::slide {

// A label named "PlayerAi" shows a random name of the list "OurListOfNames" (one a line, blank
// lines never drawn); any other shows the stored "Name".
class GetNameOnCreated : public Behaviour {
 public:
  std::vector<std::string> names;
  std::vector<std::string> lines;

  void on_create() override;

  // Where the shared name list lives among the assets.
  static constexpr const char* kNameList = "names/OurListOfNames";

 private:
  std::string TheNameTodisplay;
  std::string name;
};

}  // namespace pb::slide
