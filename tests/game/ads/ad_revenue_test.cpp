// What every mediated impression sends: "ad_impression" to analytics, an ad-revenue record to
// attribution, as the stand-ins write them.
#include <gtest/gtest.h>

#include <locale>

#include "game/ads/ads_service.h"
#include "game/ads/revenue_text.h"
#include "game/telemetry/attribution_service.h"
#include "tests/game/ads/game_run.h"

using game_test::GameRun;

namespace {

// Runs the ads and attribution services against a started game run and reads back what reached the
// two peers. Tests call StartReporting first, since Report needs the run, and then either raise an
// impression by hand or show a real banner.
class AdRevenueTest : public game_test::GameRunTest {
 protected:
  GameRun& StartReporting() {
    GameRun& r = Start();
    const outside::BuildSettings& build = r.Outside().Build();
    // Both services need things that exist only once the run has started: the build settings here
    // and the registry for the ads service.
    attribution = std::make_unique<Services::AttributionService>(build.attributionDevKey, build.attributionAppId);
    ads = std::make_unique<Services::AdsService>(*r.registry);
    return r;
  }
  void Report(const std::optional<outside::ImpressionData>& data) {
    // Raises the mediation's own event, so a test chooses the data without showing an ad,
    // including no data at all.
    run->Outside().Mediation().events.impressionDataReady.Invoke(data);
  }
  // The fields go by position: network, ad unit, instance, placement, country, payload and
  // revenue. The expected records below show where each one ends up.
  static outside::ImpressionData Impression(std::optional<double> revenue) {
    return {"Network N", "interstitial", "Instance I", "EndLevel", "CC", "ecpm-payload-1", revenue};
  }
  void TearDown() override {
    // The ads service was built on the run's registry, so it goes before the base class cleans up.
    ads.reset();
    GameRunTest::TearDown();
  }

  std::unique_ptr<Services::AttributionService> attribution;
  std::unique_ptr<Services::AdsService> ads;
};

TEST_F(AdRevenueTest, ImpressionWithRevenueGoesToBothPeers) {
  GameRun& r = StartReporting();
  Report(Impression(0.00125));
  const auto events = game_test::ReadRecords(Analytics(), "name", "ad_impression");
  ASSERT_EQ(events.size(), 1u);
  // Comparing the whole text fixes the order of the parameters and their types too: even the
  // amount travels as text.
  EXPECT_EQ(game_test::ParametersOf(events[0]),
            R"([{"name":"ad_platform","type":"text","value":"putaway_mediation"},)"
            R"({"name":"ad_source","type":"text","value":"Network N"},)"
            R"({"name":"ad_unit_name","type":"text","value":"interstitial"},)"
            R"({"name":"ad_format","type":"text","value":"Instance I"},)"
            R"({"name":"currency","type":"text","value":"USD"},)"
            R"({"name":"value","type":"text","value":"0.00125"},)"
            R"({"name":"placement","type":"text","value":"EndLevel"},)"
            R"({"name":"country_code","type":"text","value":"CC"}])");
  EXPECT_EQ(r.Outside().Build().adPlatform, "putaway_mediation");

  const auto revenue = game_test::ReadRecords(Attribution(), "kind", "ad_revenue");
  ASSERT_EQ(revenue.size(), 1u);
  EXPECT_EQ(revenue[0]["monetization_network"], "Network N");
  EXPECT_EQ(revenue[0]["mediation_network"], r.Outside().Build().attributionMediationNetwork);
  // Attribution gets the amount as a number, compared exactly, so no rounding may happen on the
  // way.
  EXPECT_EQ(revenue[0]["revenue"].get<double>(), 0.00125);
  EXPECT_EQ(revenue[0]["currency"], "USD");
  EXPECT_EQ(revenue[0]["additional_parameters"].dump(),
            R"({"country":"CC","ad_unit":"interstitial","ad_type":"Instance I","placement":"EndLevel",)"
            R"("ecpm_payload":"ecpm-payload-1"})");
}

TEST_F(AdRevenueTest, ImpressionWithoutRevenueSendsTheEventWithAnEmptyValueAndNoRevenueRecord) {
  StartReporting();
  Report(Impression(std::nullopt));
  const auto events = game_test::ReadRecords(Analytics(), "name", "ad_impression");
  ASSERT_EQ(events.size(), 1u);
  // Position 5 is "value". The entry stays in the list with empty text, so the parameters after it
  // keep their places.
  EXPECT_EQ(events[0]["parameters"][5].dump(), R"({"name":"value","type":"text","value":""})");
  EXPECT_TRUE(game_test::ReadRecords(Attribution(), "kind", "ad_revenue").empty());
}

TEST_F(AdRevenueTest, MissingImpressionSendsNothing) {
  StartReporting();
  Report(std::nullopt);
  // No name is given here, so an analytics event of any kind would fail the test; for attribution
  // only ad-revenue records are ruled out.
  EXPECT_TRUE(game_test::ReadRecords(Analytics()).empty());
  EXPECT_TRUE(game_test::ReadRecords(Attribution(), "kind", "ad_revenue").empty());
}

TEST_F(AdRevenueTest, ShownBannerReportsItsImpressionWithTheNetworksInstanceName) {
  GameRun& r = StartReporting();
  r.Run(0.2);
  ads->ShowBannerAds();
  // The impression comes while the run goes on after the banner is asked for, so the records are
  // read only after this stretch. Exactly one is expected.
  r.Run(0.3);
  const auto events = game_test::ReadRecords(Analytics(), "name", "ad_impression");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["parameters"][1]["value"], "Test Network");
  EXPECT_EQ(events[0]["parameters"][2]["value"], "banner");
  EXPECT_EQ(events[0]["parameters"][3]["value"], "Bidding");
  const auto revenue = game_test::ReadRecords(Attribution(), "kind", "ad_revenue");
  ASSERT_EQ(revenue.size(), 1u);
  EXPECT_EQ(revenue[0]["additional_parameters"]["ad_type"], "Bidding");
  // The analytics text and the attribution figure are the same amount.
  EXPECT_EQ(std::stod(events[0]["parameters"][5]["value"].get<std::string>()), revenue[0]["revenue"].get<double>());
}

// A device set to a comma-decimal number format must not change what the peers receive.
struct CommaDecimals : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // The byte 3 means groups of three digits. Text made with this locale would show 1234.5 as
  // "1.234,5".
  std::string do_grouping() const override { return "\3"; }
};

TEST(RevenueText, FixedPointTextThatReadsBackExactlyWhateverTheDeviceLocale) {
  // The global locale belongs to the whole process, so the old one is kept and put back at the end
  // for the tests that follow. The new locale owns the facet and deletes it.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
  struct Case {
    double value;
    const char* text;
  };
  // Whole amounts carry no decimal point and 1e-7 is written out without an exponent. The sum 0.1
  // + 0.2 needs all 17 digits, because "0.3" would read back as a different double.
  for (const Case& c : {Case{0.00125, "0.00125"}, Case{12.0, "12"}, Case{1234.5, "1234.5"}, Case{1e-7, "0.0000001"},
                        Case{0.1 + 0.2, "0.30000000000000004"}, Case{0.0, "0"}}) {
    EXPECT_EQ(Services::RevenueText(c.value), c.text);
  }
  std::locale::global(previous);
}

}  // namespace
