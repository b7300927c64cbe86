#pragma once
// A relative path around the include trees: the module check must refuse it.
#include "../ui/Canvas.h"
