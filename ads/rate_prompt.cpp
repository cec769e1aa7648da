#include "ads/rate_prompt.h"

#include "app/app_context.h"

namespace vellaro {

// Counts the visit; the prompt itself is still to come.
void rate_prompt_trigger(Runtime& rt) { app_of(rt).globals.mostrar_ventana_votar += 1; }

}  // namespace vellaro
