// Progress fill of a loading scene.
#include "services/vorlix_async_loading_image.h"

#include "services/vorlix_scene_loader.h"

namespace pb::services {

// Mirrors the scene loader's progress into an image's fill. on_create finds the image and empties
// it; on_enable and on_disable then hold one subscription, with a flag that keeps repeated calls
// from subscribing or unsubscribing twice.
void VorlixAsyncLoadingImage::on_create() {
  loadingImage = object().get_component<Image>();
  if (loadingImage) loadingImage->set_fill_amount(0.0f);
}

void VorlixAsyncLoadingImage::on_enable() {
  if (subscribed_) return;
  token_ = VorlixSceneLoader::onAsyncLoadProgressChanged.subscribe([this](float progress) {
    if (loadingImage) loadingImage->set_fill_amount(progress);
  });
  subscribed_ = true;
}

void VorlixAsyncLoadingImage::on_disable() {
  if (!subscribed_) return;
  VorlixSceneLoader::onAsyncLoadProgressChanged.unsubscribe(token_);
  subscribed_ = false;
}

}  // namespace pb::services
