// Which network serves a kind of advertisement, and the banner's size and place.
#pragma once

namespace pb::device {

// CrossPromo is our own module: it shows cards of the collection's other games, no network.
enum class AdvertisingModules { AdMob = 0, PartnerAds = 1, CrossPromo = 2 };
enum class AdSizeType { Banner = 0, MediumRectangle = 1, IABBanner = 2, Leaderboard = 3, SmartBanner = 4 };
enum class BannerPosition { Bottom = 0, Top = 1 };

}  // namespace pb::device
