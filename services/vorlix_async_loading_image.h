// A loading scene's progress bar: the fill of the image on its own object follows the background load.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/ui/graphic.h"

namespace pb::services {

class VorlixAsyncLoadingImage : public Behaviour {
 public:
  Ref<Image> loadingImage;

  void on_create() override;
  // Subscribed to the loader's progress only while enabled.
  void on_enable() override;
  void on_disable() override;

 private:
  EventToken token_ = 0;
  bool subscribed_ = false;
};

}  // namespace pb::services
