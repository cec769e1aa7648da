#pragma once
// The ad manager: persists for the whole run, starts the ads service, runs the consent flow,
// paces the interstitial by counted screen changes and receives every service notification.
#include <string>

#include "core/app_context.h"

namespace vellaro {

class gestion_publi : public AppObject {
  VELLARO_KIND(gestion_publi)
 public:
  int contador_publi = 0;
  int num_fades_publi = 0;
  int intersticial_cargado = 0;
  std::string status = "UNKNOWN";
  std::string type = "UNKNOWN";

  void create() override;
  void alarm(int n) override;
  void notification(const nlohmann::json& n) override;
  nlohmann::json fields() const override;

  // Writes the consent type as a debug line (nothing for type 3).
  void showDebugInfo();
  // The place for work that must wait until consent is settled; none today.
  void loadAllAds();
  // Refreshes `status` and `type` from the service's codes.
  void updateConsentStrings();

 private:
  void start_service();
  void count_change();
  void react(const std::string& kind);
};

}  // namespace vellaro
