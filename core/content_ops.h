#pragma once
// The content operations that fill a screen controller's text fields for the current test.
#include <string>

#include "core/app_context.h"

namespace vellaro {

// texto := the test's title; texto1 := its instruction text.
void test_instrucciones(const AppContext& app, int test, std::string& texto, std::string& texto1);
// texto1 := the question of the current round; returns it too (texto1 unchanged outside 1..10).
std::string test_preguntas(const AppContext& app, int test, std::string& texto1);
// The question of round `ronda` of `test`; empty outside 1..10.
std::string round_question(const AppContext& app, int test, int ronda);
// texto := the title; texto_resultado1 := the band's name; texto_resultado2 := its paragraph,
// for `points` (the app's points when not given).
void test_resultados(const AppContext& app, int test, double points, std::string& texto,
                     std::string& texto_resultado1, std::string& texto_resultado2);
void test_resultados(const AppContext& app, int test, std::string& texto,
                     std::string& texto_resultado1, std::string& texto_resultado2);

#define VELLARO_CONTENT_OPS(n)                                                                  \
  inline void test##n##_instrucciones(const AppContext& a, std::string& t, std::string& t1) {    \
    test_instrucciones(a, n, t, t1);                                                            \
  }                                                                                             \
  inline std::string test##n##_preguntas(const AppContext& a, std::string& t1) {                 \
    return test_preguntas(a, n, t1);                                                            \
  }                                                                                             \
  inline void test##n##_resultados(const AppContext& a, std::string& t, std::string& r1,         \
                                   std::string& r2) {                                           \
    test_resultados(a, n, t, r1, r2);                                                           \
  }
VELLARO_CONTENT_OPS(1)
VELLARO_CONTENT_OPS(2)
VELLARO_CONTENT_OPS(3)
VELLARO_CONTENT_OPS(4)
#undef VELLARO_CONTENT_OPS

}  // namespace vellaro
