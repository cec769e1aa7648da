#include "ads/gestion_publi.h"

namespace vellaro {

void gestion_publi::create() {
  persistent = true;
  contador_publi = 0;
  num_fades_publi = 0;
  intersticial_cargado = 0;
  status = "UNKNOWN";
  type = "UNKNOWN";
  set_alarm(0, 3);
}

void gestion_publi::alarm(int n) {
  if (n == 10) {
    // One counted screen change. The interstitial decision and the service start-up
    // (alarm 0) belong to the ads work still to come.
    num_fades_publi = 10;
    contador_publi += 1;
  }
}

nlohmann::json gestion_publi::fields() const {
  return {{"contador_publi", contador_publi},
          {"num_fades_publi", num_fades_publi},
          {"intersticial_cargado", intersticial_cargado},
          {"status", status},
          {"type", type}};
}

}  // namespace vellaro
