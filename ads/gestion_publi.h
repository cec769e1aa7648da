#pragma once
// The ad manager: persists for the whole run and counts screen changes for advert pacing.
#include <string>

#include "app/app_context.h"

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
  nlohmann::json fields() const override;
};

}  // namespace vellaro
