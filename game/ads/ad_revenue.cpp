// Revenue of every mediated impression (interstitial, rewarded video, banner) goes to the analytics
// service as "ad_impression" and to the attribution service as an ad-revenue record.
#include <charconv>
#include <system_error>

#include "game/ads/ads_service.h"
#include "game/ads/revenue_text.h"

namespace Services {

std::string RevenueText(double value) {
  char buffer[512];  // the longest fixed form of a double is a little over 300 characters
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (ec != std::errc()) return {};
  return std::string(buffer, end);
}

void AdsService::ImpressionDataReadyEvent(const std::optional<outside::ImpressionData>& impressionData) {
  if (!impressionData) return;
  const outside::ImpressionData& data = *impressionData;
  using outside::AnalyticsParameter;
  peers.analytics.LogEvent("ad_impression",
                           {AnalyticsParameter::Text("ad_platform", peers.build.adPlatform),
                            AnalyticsParameter::Text("ad_source", data.adNetwork),
                            AnalyticsParameter::Text("ad_unit_name", data.adUnit),
                            AnalyticsParameter::Text("ad_format", data.instanceName),
                            AnalyticsParameter::Text("currency", RevenueCurrency),
                            AnalyticsParameter::Text("value", data.revenue ? RevenueText(*data.revenue) : ""),
                            AnalyticsParameter::Text("placement", data.placement),
                            AnalyticsParameter::Text("country_code", data.country)});
  // A network that reports no revenue has not reported a revenue of zero: the attribution service
  // gets no record rather than a false figure.
  if (!data.revenue) return;
  outside::AdRevenueRecord record;
  record.monetizationNetwork = data.adNetwork;
  record.mediationNetwork = peers.build.attributionMediationNetwork;
  record.revenue = *data.revenue;
  record.currency = RevenueCurrency;
  record.additionalParameters = {{"country", data.country},
                                 {"ad_unit", data.adUnit},
                                 {"ad_type", data.instanceName},
                                 {"placement", data.placement},
                                 {"ecpm_payload", data.encryptedCpm}};
  peers.attribution.LogAdRevenue(record);
}

}  // namespace Services
