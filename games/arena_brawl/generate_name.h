// GenerateName: an opponent label's random name from "OurListOfNames", shown while it tracks someone.
#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/ui/graphic.h"

namespace pb::arena {

class GenerateName : public Behaviour {
 public:
  std::vector<std::string> names;  // kept as the scene always had them; nothing reads them
  std::vector<std::string> lines;

  void on_create() override;
  void on_frame() override;
  [[nodiscard]] const std::string& chosen() const { return TheNameTodisplay; }

  // The list's names, read once: the resource is read-only while the game runs.
  [[nodiscard]] static const std::vector<std::string>& name_list(Engine& engine);

 private:
  std::string TheNameTodisplay;
  Ref<Text> name;
};

}  // namespace pb::arena
