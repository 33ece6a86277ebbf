// SetNameAsText: the name field's caption.
#pragma once

#include "engine/core/behaviour.h"

namespace pb::slide {

// Shows the stored "Name", or "Your Name" while none other than the default is stored.
class SetNameAsText : public Behaviour {
 public:
  void on_create() override;
};

}  // namespace pb::slide
