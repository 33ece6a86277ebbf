// GetNameOnCreated: a name label's text, chosen once at creation.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"

namespace pb::slide {

// A label named "PlayerAi" shows a random line of the name list "OurListOfNames"; any other shows
// the stored "Name".
class GetNameOnCreated : public Behaviour {
 public:
  std::vector<std::string> names;
  std::vector<std::string> lines;

  void on_create() override;

  // The list's names: split at line feeds only, so a carriage return stays at the end of its name
  // and a final line feed adds an empty entry that can be drawn.
  [[nodiscard]] static std::vector<std::string_view> split_lines(std::string_view text);

  // Where the shared name list lives among the assets.
  static constexpr const char* kNameList = "names/OurListOfNames";

 private:
  std::string TheNameTodisplay;
  std::string name;
};

}  // namespace pb::slide
