#pragma once
// Applying a round-table row to the round screen's four option buttons.
#include "platform/runtime/runtime.h"

namespace vellaro {

// Gives each option button N the row's picture N and weight N for (test, ronda); nothing
// changes for a round outside 1 to 10.
void apply_round(Runtime& rt, int test, int ronda);

// Tells the platform the pictures and texts of (test, ronda), so that they are ready when that
// round is drawn; nothing for a round outside 1 to 10.
void announce_round(Runtime& rt, int test, int ronda);

// Draws into `c` the texts round `ronda` of `test` draws, with the pen its entry sets: what is
// told ahead of that round (by the round before it, or by a transition to the round screen).
void record_round_texts(Runtime& rt, Canvas& c, int test, int ronda);

void test1_rondas(Runtime& rt);
void test2_rondas(Runtime& rt);
void test3_rondas(Runtime& rt);
void test4_rondas(Runtime& rt);

}  // namespace vellaro
