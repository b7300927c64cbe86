#pragma once
// A UI header on the modules below it: allowed.
#include "engine/core/Object.h"
#include "engine/graphics/Color.h"
