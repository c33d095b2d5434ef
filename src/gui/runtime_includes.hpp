#pragma once

// The runtime's headers use names that Qt's keyword macros would rewrite; read them with those macros off.
#pragma push_macro("emit")
#undef emit
#include "runtime/runtime.hpp"
#include "runtime/subscription.hpp"
#include "runtime/task.hpp"
#pragma pop_macro("emit")
