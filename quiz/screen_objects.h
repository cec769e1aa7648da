#pragma once
// The quiz screens' objects, for the screen table.
#include "quiz/instructions.h"
#include "quiz/result_screen.h"
#include "quiz/round_screen.h"
#include "quiz/test_selection.h"
