#pragma once
#include "platform/random/SeededStream.h"

// A car's own small random source for presentation (the drift-zone push
// strength), apart from the game's random so that drawing never changes what
// the game draws. Reseeded at every race start.
using CarRandom = drift::SeededStream;
