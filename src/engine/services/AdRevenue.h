// AdRevenueService: one report per paid ad impression (in the style of AppsFlyer's ad-revenue
// call). Reports are kept and appended as JSON lines to DATA_DIR/adrevenue.jsonl.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace engine {

enum class MediationNetwork { ApplovinMax, GoogleAdMob };
const char* MediationNetworkName(MediationNetwork network);

struct AdRevenueReport {
  std::string monetizationNetwork;
  MediationNetwork mediationNetwork = MediationNetwork::ApplovinMax;
  double revenue = 0;
  std::string currency = "USD";
  std::map<std::string, std::string> additionalParameters;
};

class AdRevenueService {
 public:
  virtual ~AdRevenueService() = default;
  virtual void LogAdRevenue(const AdRevenueReport& report) = 0;
  virtual const std::vector<AdRevenueReport>& Reports() const = 0;
};

}  // namespace engine
