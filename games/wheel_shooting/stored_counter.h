// StoredCounter: a text that shows an int of the store and follows it whenever it changes, whoever
// changed it (a gem, a purchase in the shop, a boost bought), so no counter on screen goes stale.
#pragma once

#include <optional>
#include <string>

#include "engine/core/behaviour.h"

namespace pb::wheel {

class StoredCounter : public Behaviour {
 public:
  std::string key;

  void on_enable() override { follow(); }
  void on_frame() override { follow(); }
  // Shows the stored value now if it differs from the one shown.
  void follow();

 private:
  std::optional<int> shown_;
};

}  // namespace pb::wheel
