#pragma once
// A shared header that reaches up into a feature: the folder check must refuse it.
#include "Scripts/Common/Shared.h"
#include "Scripts/Editor/Thing.h"
