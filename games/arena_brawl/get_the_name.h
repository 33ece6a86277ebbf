// GetTheName: the menu's operations: name entry, character choice, start, and the way to the menu.
#pragma once

#include <string>

#include "engine/core/behaviour.h"

namespace pb::arena {

class GetTheName : public Behaviour {
 public:
  Ref<Object> Ui;                     // the name field, cleared after entry
  static inline int CurrentChar = 0;  // kept as it always was; nothing reads or writes it
  int OurCharacterNumber = 11;

  void GetInput(const std::string& name);
  void gotomainmenu();
  void StartButton();
  void RightButtonPlus();
  void LeftButtonMinus();

  [[nodiscard]] int last_stage() const { return randomstage; }

 private:
  int randomstage = 0;
};

}  // namespace pb::arena
