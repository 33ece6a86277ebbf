// "Init"'s advertising root: the ads manager with the cross-promotion module, its full-screen card
// and its banner strip, kept alive across loads.
#include "device/vorlix_ads_manager.h"
#include "engine/ui/ui_rect.h"
#include "games/tower_smash/cross_promo_card.h"
#include "games/tower_smash/cross_promo_module.h"
#include "games/tower_smash/screens/look.h"
#include "games/tower_smash/screens/screens.h"

namespace pb::tower::screens {

namespace {

// The card: a tap anywhere closes an interstitial; a rewarded card waits for its countdown or its
// close button.
void build_card(Object& root, CrossPromoCard& promo) {
  const Ref<CrossPromoCard> ref(&promo);
  Image& face =
      ui::image(root, "CrossPromoCard", {0.0f, 0.0f}, {1.0f, 1.0f}, Color{0.07f, 0.08f, 0.16f, 0.96f}, "", true);
  Object& card = face.object();
  card.add_component<Button>().bind("CloseCrossPromo", [ref] {
    if (CrossPromoCard* c = ref.get(); c != nullptr && !(c->closeButton && c->closeButton->own_active())) c->Close();
  });
  ui::image(card, "Picture", {0.2f, 0.52f}, {0.8f, 0.8f}, Color{0.98f, 0.78f, 0.3f, 1.0f}, "icon/star");
  text(card, "Sponsored", {0.05f, 0.86f}, {0.95f, 0.9f}, "More from playbox", 44, kSoft, false);
  promo.title = &text(card, "Title", {0.05f, 0.42f}, {0.95f, 0.5f}, "", 96, kWhite);
  promo.tagline = &text(card, "Tagline", {0.05f, 0.36f}, {0.95f, 0.41f}, "", 46, kSoft, false);
  promo.countdownText = &text(card, "Countdown", {0.05f, 0.2f}, {0.95f, 0.26f}, "", 52, kGold);
  promo.closeButton =
      &icon_button(card, "CloseButton", {0.9f, 0.94f}, 110.0f, kSoft, kInk, "icon/close", "CloseRewarded", [ref] {
         if (CrossPromoCard* c = ref.get()) c->Close();
       }).object();
  promo.card = &card;
}

void build_banner(Object& root, CrossPromoCard& promo) {
  Image& strip = ui::image(root, "Banner", {0.0f, 0.0f}, {1.0f, 0.0f}, Color{0.1f, 0.11f, 0.2f, 0.9f});
  UiRect& rect = *strip.ui_rect();
  rect.size_offset = {0.0f, 110.0f};
  rect.pivot = {0.5f, 0.0f};
  promo.banner = &strip.object();
  promo.bannerText = &text(strip.object(), "Label", {0.0f, 0.0f}, {1.0f, 1.0f}, "", 40, kWhite, false);
}

}  // namespace

void build_advertising(Engine& engine) {
  Object& root = engine.create_object("Advertising");
  root.set_survives_loads(true);
  root.add_component<UiRect>();
  // Above the scene loader's fade (100): a card shown as a replay starts the fade takes its taps at once.
  root.add_component<Canvas>().sort_order = 150;
  auto settings = std::make_shared<device::VorlixAdsData>();
  settings->bannerType = settings->interstitialType = settings->rewardedVideoType =
      device::AdvertisingModules::CrossPromo;
  settings->enableGDPR = false;  // the module tracks nobody, so there is no consent to ask for
  CrossPromoCard& promo = root.add_component<CrossPromoCard>();
  build_card(root, promo);
  build_banner(root, promo);
  auto& ads = root.add_component<device::VorlixAdsManager>();
  ads.settings = settings;
  ads.advertisingModules.push_back(std::make_shared<CrossPromoModule>(Ref<CrossPromoCard>(&promo)));
}

}  // namespace pb::tower::screens
